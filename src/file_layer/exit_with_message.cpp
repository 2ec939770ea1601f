// SPDX-License-Identifier: MIT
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
    // Written in two pieces rather than joined: a memory error must not need memory to be told.
    const std::string_view message = status_message(status);
    std::fwrite(message.data(), 1, message.size(), stdout);
    exit_with_message("\n");
}

} // namespace keldo
