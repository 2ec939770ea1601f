/*
 * Describes the decompressor as one Command and passes it to run_command, whose result becomes the
 * exit status.
 */
#include "command.hpp"
#include "decode_compressed_executable.hpp"

namespace {

// Both indexes rely on run_command having checked the number of words against the 2 in KELDO.
void decode(std::span<const std::string> files)
{
    keldo::decode_compressed_executable(files[0].c_str(), files[1].c_str());
}

constexpr keldo::Command KELDO{"KELDO", "ELF decompressor for 'Quorvane - PSX'",
                               "Usage: KELDO elf_name new_name\n"
                               "\n"
                               "- 'elf_name' is the USA ELF filename\n"
                               "- 'new_name' is the new decoded ELF filename\n",
                               2, decode};

} // namespace

int main(int argc, char** argv)
{
    return keldo::run_command(KELDO, argc, argv);
}
