#include "banner.hpp"

#include "decoder/decode_compressed_executable.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    keldo::print_banner();
    if (argc != 3) {
        keldo::print_usage();
    }
    keldo::decode_compressed_executable(argv[1], argv[2]);
    std::fputs("Done\n", stdout);
    return EXIT_SUCCESS;
}
