// SPDX-License-Identifier: MIT
// For a build without threads (WebAssembly without its threads, as the page is built): no thread is
// ever started, and the caller does all the work.
#include "worker_threads.hpp"

namespace keldo {

struct WorkerThreads::Thread {};

WorkerThreads::WorkerThreads() = default;

WorkerThreads::~WorkerThreads() = default;

void WorkerThreads::start(std::size_t /*count*/, const std::function<void()>& /*work*/) noexcept {}

void WorkerThreads::join() noexcept {}

unsigned machine_threads() noexcept { return 1; }

} // namespace keldo
