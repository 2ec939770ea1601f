#include "command.hpp"
#include "pack_compressed_executable.hpp"

namespace {

void pack(std::span<const std::string> files)
{
    keldo::pack_compressed_executable(files[0].c_str(), files[1].c_str(), files[2].c_str());
}

constexpr keldo::Command KELDO_PACK{"KELDO-PACK", "ELF compressor for 'Quorvane - PSX'",
                                    "Usage: KELDO-PACK original_elf decoded_elf new_name\n"
                                    "\n"
                                    "- 'original_elf' is the USA ELF filename, whose first 4096 bytes are kept\n"
                                    "- 'decoded_elf' is the decoded ELF filename, patched or not\n"
                                    "- 'new_name' is the new compressed ELF filename\n",
                                    3, pack};

} // namespace

int main(int argc, char** argv)
{
    return keldo::run_command(KELDO_PACK, argc, argv);
}
