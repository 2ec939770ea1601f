// SPDX-License-Identifier: MIT
// POSIX threads with a stack of their own size: the default, often 8 MiB, is address space that a
// limit on it (ulimit -v) counts from the start, eight times over for a pack on eight threads, and
// the work needs a small part of it.
#include "worker_threads.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>

namespace keldo {
namespace {

constexpr std::size_t STACK_SIZE = std::size_t{256} << 10;

} // namespace

struct WorkerThreads::Thread {
    std::function<void()> work;
    pthread_t id{};
};

namespace {

extern "C" void* run_worker(void* thread)
{
    // A library loaded while the program runs (as Python loads this one) has each thread's own data
    // of the C++ runtime made at the thread's first use of it, which is its first exception, and
    // data that cannot be made ends the process: made then, when the work has run short of memory,
    // it would not be. So it is made first, by asking after the exception that is being handled
    // (none), which reads it.
    static_cast<void>(std::current_exception());
    // The work does not throw (see start): nothing leaves the C function by an exception.
    static_cast<const std::function<void()>*>(thread)->operator()();
    return nullptr;
}

} // namespace

WorkerThreads::WorkerThreads() = default;

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::start(std::size_t count, const std::function<void()>& work) noexcept
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return;
    }
    // Where the size is refused (below the system's least), the default stays, which is larger.
    pthread_attr_setstacksize(&attributes, STACK_SIZE);
    // Room first: once a thread runs, nothing may fail before it is kept, to be joined.
    try {
        threads_.reserve(threads_.size() + count);
        for (std::size_t k = 0; k < count; ++k) {
            auto thread = std::make_unique<Thread>(Thread{work, {}});
            // A thread the system refuses is only one fewer: the caller does the work the others leave.
            if (pthread_create(&thread->id, &attributes, run_worker, &thread->work) != 0) {
                break;
            }
            threads_.push_back(std::move(thread));
        }
    } catch (const std::bad_alloc&) {
    }
    pthread_attr_destroy(&attributes);
}

void WorkerThreads::join() noexcept
{
    for (const std::unique_ptr<Thread>& started : threads_) {
        pthread_join(started->id, nullptr);
    }
    threads_.clear();
}

unsigned machine_threads() noexcept
{
#ifdef __linux__
    // The processors this process may run on (taskset, a container's cpuset), as nproc counts them.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<unsigned>(std::max(CPU_COUNT(&allowed), 1));
    }
#endif
    return std::max(std::thread::hardware_concurrency(), 1U);
}

} // namespace keldo
