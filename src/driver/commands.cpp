// SPDX-License-Identifier: MIT
// The two tools: their banners, usage texts and work.

#include "command.hpp"
#include "decode_compressed_executable.hpp"
#include "pack_compressed_executable.hpp"

namespace keldo {
namespace {

// Indexes without a check: run_command calls it only with as many paths as the Command's file
// count, 2 here. The unnamed flag has no effect on a decode.
void decode(std::span<const std::string> files, bool)
{
    decode_compressed_executable(files[0].c_str(), files[1].c_str());
}

// For the words "--same-size a b c", run_command drops the first and passes same_size as true, so
// files[0] is "a" in either form of the call.
void pack(std::span<const std::string> files, bool same_size)
{
    pack_compressed_executable(files[0].c_str(), files[1].c_str(), files[2].c_str(), same_size);
}

} // namespace

// The initializers are positional and must keep the field order of Command. The extern declaration
// in command.hpp gives this const external linkage; without it, the object would be local to this
// file.
const Command KELDO{"KELDO",
                    "ELF decompressor for 'Quorvane - PSX'",
                    "Usage: KELDO elf_name new_name\n"
                    "\n"
                    "- 'elf_name' is the USA ELF filename\n"
                    "- 'new_name' is the new decoded ELF filename\n",
                    2,
                    "",
                    decode};

// The 3 counts paths alone, so run_command accepts three words, or four when the first is the
// option.
const Command KELDO_PACK{"KELDO-PACK",
                         "ELF compressor for 'Quorvane - PSX'",
                         "Usage: KELDO-PACK [--same-size] original_elf decoded_elf new_name\n"
                         "\n"
                         "- 'original_elf' is the USA ELF filename, whose first 4096 bytes are kept\n"
                         "- 'decoded_elf' is the decoded ELF filename, patched or not\n"
                         "- 'new_name' is the new compressed ELF filename\n"
                         "- '--same-size' makes 'new_name' as long as 'original_elf', padded with zero\n"
                         "  bytes, and refuses a larger one\n",
                         3,
                         "--same-size",
                         pack};

} // namespace keldo
