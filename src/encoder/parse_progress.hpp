// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace keldo {

// Whom a parse tells how far it has gone through its data: `report(context, parsed, total)` with the
// bytes parsed so far and the data's size, after each block of positions and once all are parsed. A
// pack of the largest input takes seconds, which a program may want to show. An empty one tells no one.
// The report must not throw: it is called from functions that do not.
struct ParseProgress {
    void (*report)(void* context, std::size_t parsed, std::size_t total) = nullptr;
    void* context = nullptr;

    void operator()(std::size_t parsed, std::size_t total) const
    {
        if (report != nullptr) {
            report(context, parsed, total);
        }
    }
};

} // namespace keldo
