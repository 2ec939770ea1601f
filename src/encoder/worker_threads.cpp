// SPDX-License-Identifier: MIT
#include "worker_threads.hpp"

#include <algorithm>
#include <new>
#include <system_error>

namespace keldo {

void WorkerThreads::start(std::size_t count, const std::function<void()>& work) noexcept
{
    // A thread the system refuses is only one fewer: the caller does the work the others leave.
    try {
        threads_.reserve(threads_.size() + count);
        for (std::size_t k = 0; k < count; ++k) {
            // Each thread's state is of a type of this library's own, so that the shared library
            // exports nothing of it (a bare std::function would make it the standard library's).
            threads_.emplace_back([work] { work(); });
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

void WorkerThreads::join() noexcept
{
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

unsigned machine_threads() noexcept { return std::max(std::thread::hardware_concurrency(), 1U); }

} // namespace keldo
