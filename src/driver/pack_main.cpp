#include "banner.hpp"
#include "utf8_arguments.hpp"

#include "encoder/pack_compressed_executable.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    keldo::print_pack_banner();
    const std::vector<std::string> arguments = keldo::utf8_arguments(argc, argv);
    if (arguments.size() != 4) {
        keldo::print_pack_usage();
    }
    keldo::pack_compressed_executable(arguments[1].c_str(), arguments[2].c_str(), arguments[3].c_str());
    std::fputs("Done\n", stdout);
    return EXIT_SUCCESS;
}
