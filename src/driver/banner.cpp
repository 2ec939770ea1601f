/*
 * Prints the banners and usage texts of the two tools. Both banners go through one helper, which
 * adds the version and flushes. The usage texts go to exit_with_message, which ends the process,
 * so a banner has to be printed before them.
 */
#include "banner.hpp"

#include "file_layer/exit_with_message.hpp"
#include "version.hpp"

#include <cstdio>
#include <string_view>

namespace keldo {
namespace {

void print_tool_banner(std::string_view title, std::string_view purpose)
{
    // A string_view need not end in a zero, so each one is printed with its size as the precision,
    // which printf takes as an int.
    std::printf("\n%.*s - version %.*s\n%.*s\n\n", static_cast<int>(title.size()), title.data(),
                static_cast<int>(VERSION.size()), VERSION.data(), static_cast<int>(purpose.size()), purpose.data());
    // Shown before any work starts, also when standard output is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

void print_banner()
{
    print_tool_banner("KELDO", "ELF decompressor for 'Quorvane - PSX'");
}

void print_usage()
{
    exit_with_message("Usage: KELDO elf_name new_name\n"
                      "\n"
                      "- 'elf_name' is the USA ELF filename\n"
                      "- 'new_name' is the new decoded ELF filename\n");
}

void print_pack_banner()
{
    print_tool_banner("KELDO-PACK", "ELF compressor for 'Quorvane - PSX'");
}

void print_pack_usage()
{
    exit_with_message("Usage: KELDO-PACK original_elf decoded_elf new_name\n"
                      "\n"
                      "- 'original_elf' is the USA ELF filename, whose first 4096 bytes are kept\n"
                      "- 'decoded_elf' is the decoded ELF filename, patched or not\n"
                      "- 'new_name' is the new compressed ELF filename\n");
}

} // namespace keldo
