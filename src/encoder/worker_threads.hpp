// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace keldo {

// Threads beside the calling one, each running the same work once, joined at the latest when this
// ends. Where the build has no threads (the page's WebAssembly), none start, and the caller must be
// able to do all the work alone.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { join(); }

    // Starts up to `count` threads that run `work`, as many as the system lets start.
    void start(std::size_t count, const std::function<void()>& work) noexcept;
    // Waits for every thread started to end.
    void join() noexcept;

private:
    std::vector<std::thread> threads_;
};

// How many threads the machine runs at once: 1 where that is unknown, or where the build has none.
unsigned machine_threads() noexcept;

} // namespace keldo
