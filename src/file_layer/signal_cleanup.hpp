#pragma once

#include <string>

#include <signal.h>

namespace keldo::file_system {

// While armed, SIGINT, SIGTERM, SIGHUP and SIGXFSZ first remove the file at `path` (a temporary of
// ours), then end the process as the signal would have. Signals that the process ignores stay ignored.
void arm_signal_cleanup(const std::string& path);
void disarm_signal_cleanup();

// While alive, those signals wait, so that a file made and then armed for in its lifetime is never
// caught in between (a signal then would leave it behind).
class HeldSignals {
public:
    HeldSignals() noexcept;
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals();

private:
    sigset_t previous_{};
};

} // namespace keldo::file_system
