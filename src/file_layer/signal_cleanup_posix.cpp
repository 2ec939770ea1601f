// SPDX-License-Identifier: MIT
#include "signal_cleanup.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The signals whose default action does not end the process: ignored, stop or continue. Every other
// signal ends it, SIGKILL and SIGSTOP alone cannot be caught, and the C library keeps a few real-time
// ones of its own (sigaction refuses them): all the rest are caught while a temporary has a name.
constexpr std::array NOT_ENDING
{
    SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH,
#if defined(SIGINFO)
        SIGINFO,
#endif
#if defined(SIGTHR)
        SIGTHR,
#endif
};

// One past the highest signal number.
#if defined(SIGRTMAX)
int signal_end() { return SIGRTMAX + 1; }
#else
int signal_end() { return NSIG; }
#endif

bool ends_the_process(int signal_number)
{
    return signal_number != SIGKILL && std::ranges::find(NOT_ENDING, signal_number) == NOT_ENDING.end();
}

std::array<char, PATH_MAX> armed_name{};
volatile std::sig_atomic_t armed_folder = -1;
volatile std::sig_atomic_t armed = 0;

sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number = 1; signal_number < signal_end(); ++signal_number) {
        if (ends_the_process(signal_number)) {
            sigaddset(&set, signal_number);
        }
    }
    return set;
}

// Only async-signal-safe calls: unlinkat, then the signal again with its default action restored.
// The other ending signals wait meanwhile, so the removal runs once.
extern "C" void remove_temporary_and_end(int signal_number)
{
    if (armed != 0) {
        unlinkat(armed_folder, armed_name.data(), 0);
    }
    std::raise(signal_number);
}

// The mask is given to the kernel itself: the C library keeps a few real-time signals for its own
// use (glibc 32 and 33), which end a process that has not asked for them, and which its sigprocmask
// leaves out of any mask, as its sigaction refuses them a handler.
void change_mask(int how, const sigset_t* set, sigset_t* previous)
{
#if defined(__linux__)
    syscall(SYS_rt_sigprocmask, how, set, previous, _NSIG / 8);
#else
    sigprocmask(how, set, previous);
#endif
}

// One call a signal: the handler goes in and the action it replaces comes out, and only a signal that
// was ignored gets its action back. Called with the signals held, so that none of them can reach the
// handler in between; setting an ignored signal's action back also drops one that came meanwhile.
void install_handlers_once()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    const sigset_t ending = ending_signals();
    for (int signal_number = 1; signal_number < signal_end(); ++signal_number) {
        if (sigismember(&ending, signal_number) != 1) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_end;
        action.sa_mask = ending;
        sigdelset(&action.sa_mask, signal_number);
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        struct sigaction previous {};
        if (sigaction(signal_number, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            sigaction(signal_number, &previous, nullptr);
        }
    }
}

} // namespace

namespace keldo::file_system {

void arm_signal_cleanup(int folder, const std::string& name)
{
    install_handlers_once();
    armed = 0;
    if (name.size() >= armed_name.size()) {
        return;
    }
    std::memcpy(armed_name.data(), name.c_str(), name.size() + 1);
    armed_folder = folder;
    armed = 1;
}

void disarm_signal_cleanup() { armed = 0; }

HeldSignals::HeldSignals(Which which) noexcept
{
    sigset_t held;
    // Every signal that can be held: one that would not end the process waits a moment too.
    std::memset(&held, 0xFF, sizeof held);
    if (which == Which::the_c_librarys_own) {
        sigset_t open_to_programs;
        sigfillset(&open_to_programs);
        // Bit by bit, whatever the layout: all of them but those open to programs.
        std::array<unsigned char, sizeof(sigset_t)> bits{};
        std::memcpy(bits.data(), &open_to_programs, bits.size());
        for (unsigned char& byte : bits) {
            byte = static_cast<unsigned char>(~byte);
        }
        std::memcpy(&held, bits.data(), bits.size());
    }
    sigemptyset(&previous_);
    change_mask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() { change_mask(SIG_SETMASK, &previous_, nullptr); }

} // namespace keldo::file_system
