#include "banner.hpp"
#include "utf8_arguments.hpp"

#include "decoder/decode_compressed_executable.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    keldo::print_banner();
    const std::vector<std::string> arguments = keldo::utf8_arguments(argc, argv);
    if (arguments.size() != 3) {
        keldo::print_usage();
    }
    keldo::decode_compressed_executable(arguments[1].c_str(), arguments[2].c_str());
    std::fputs("Done\n", stdout);
    return EXIT_SUCCESS;
}
