// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <signal.h>

namespace keldo::file_system {

// While armed, every signal that ends a process by default and can be caught (all but SIGKILL, and
// those whose default is to be ignored, to stop or to continue; the real-time ones too, and SIGSEGV,
// SIGABRT and the like sent by another process) first removes the file `name` in the open folder
// `folder` (a temporary of ours), then ends the process as the signal would have. Signals that the
// process ignores stay ignored. `folder` must stay open while armed; arming happens with the signals
// held (HeldSignals), and installs the handlers at the first arming only.
void arm_signal_cleanup(int folder, const std::string& name);
void disarm_signal_cleanup();

// While alive, every signal that can be held waits (all but SIGKILL and SIGSTOP), so that a file made
// and then armed for in its lifetime is never caught in between (a signal then would leave it behind),
// and so that a write that cannot be undone is not cut short; or only those that end a process but
// that no handler may catch, as the C library keeps them for itself (glibc's 32 and 33), for as long
// as a temporary has a name.
class HeldSignals {
public:
    enum class Which { every, the_c_librarys_own };
    explicit HeldSignals(Which which = Which::every) noexcept;
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals();

private:
    sigset_t previous_{};
};

} // namespace keldo::file_system
