// SPDX-License-Identifier: MIT
// Threads as the C++ library has them, on Windows, where a thread's stack takes no address space
// that a limit would count before it is used.
#include "worker_threads.hpp"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace keldo {

struct WorkerThreads::Thread {
    std::thread thread;
};

WorkerThreads::WorkerThreads() = default;

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::start(std::size_t count, const std::function<void()>& work) noexcept
{
    // A thread the system refuses is only one fewer: the caller does the work the others leave.
    // Room first: once a thread runs, nothing may fail before it is kept, to be joined.
    try {
        threads_.reserve(threads_.size() + count);
        for (std::size_t k = 0; k < count; ++k) {
            auto thread = std::make_unique<Thread>();
            // Each thread's state is of a type of this library's own, so that the DLL exports
            // nothing of it (a bare std::function would make it the standard library's).
            thread->thread = std::thread{[work] { work(); }};
            threads_.push_back(std::move(thread));
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

void WorkerThreads::join() noexcept
{
    for (const std::unique_ptr<Thread>& started : threads_) {
        started->thread.join();
    }
    threads_.clear();
}

unsigned machine_threads() noexcept { return std::max(std::thread::hardware_concurrency(), 1U); }

} // namespace keldo
