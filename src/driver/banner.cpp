#include "banner.hpp"

#include "file_layer/exit_with_message.hpp"
#include "version.hpp"

#include <cstdio>
#include <string>

namespace keldo {

void print_banner()
{
    const std::string banner = "\nKELDO - version " + std::string{VERSION} + "\nELF decompressor for 'Quorvane - PSX'\n";
    std::printf("%s\n", banner.c_str());
}

void print_usage()
{
    exit_with_message("Usage: KELDO elf_name new_name\n"
                      "\n"
                      "- 'elf_name' is the USA ELF filename\n"
                      "- 'new_name' is the new decoded ELF filename\n");
}

} // namespace keldo
