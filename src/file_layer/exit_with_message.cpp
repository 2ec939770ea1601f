#include "exit_with_message.hpp"

#include <cstdio>
#include <cstdlib>

namespace keldo {

void exit_with_message(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

void exit_with_status(Status status)
{
    const std::string_view message = status_message(status);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

} // namespace keldo
