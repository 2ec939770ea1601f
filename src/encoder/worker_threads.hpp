// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace keldo {

// Threads beside the calling one, each running the same work once, joined at the latest when this
// ends. Where the build has no threads (the page's WebAssembly), none start, and the caller must be
// able to do all the work alone.
class WorkerThreads {
public:
    WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads();

    // Starts up to `count` threads that run `work`, as many as the system lets start. The work must
    // not throw, and needs little stack: a thread may have less than the calling one.
    void start(std::size_t count, const std::function<void()>& work) noexcept;
    // Waits for every thread started to end.
    void join() noexcept;
    // How many threads are started and not joined.
    std::size_t size() const noexcept { return threads_.size(); }

private:
    struct Thread; // one thread, as the system has it
    std::vector<std::unique_ptr<Thread>> threads_;
};

// How many threads the process may run at once (the processors it may run on): 1 where that is
// unknown, or where the build has none.
unsigned machine_threads() noexcept;

} // namespace keldo
