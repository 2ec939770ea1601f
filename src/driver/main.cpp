#include "banner.hpp"
#include "decode_compressed_executable.hpp"
#include "utf8_arguments.hpp"

#include "file_layer/exit_with_message.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>

int main(int argc, char** argv)
{
    keldo::print_banner();
    try {
        const std::vector<std::string> arguments = keldo::utf8_arguments(argc, argv);
        if (arguments.size() != 3) {
            keldo::print_usage();
        }
        keldo::decode_compressed_executable(arguments[1].c_str(), arguments[2].c_str());
    } catch (const std::bad_alloc&) {
        keldo::exit_with_message("Memory error\n");
    }
    std::fputs("Done\n", stdout);
    return EXIT_SUCCESS;
}
