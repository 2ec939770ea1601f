// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>

namespace keldo::fuzzing {

// Always on, unlike assert: a broken promise must stop the fuzzer and fail the replay in every build.
inline void check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

} // namespace keldo::fuzzing
