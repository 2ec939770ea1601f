// SPDX-License-Identifier: MIT
#include "signal_cleanup.hpp"

#include <array>
#include <climits>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The signals whose default action ends the process and which a handler may catch, as a sorting tool
// removes its temporaries for.
constexpr std::array CLEANUP_SIGNALS
{
    SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
#if defined(SIGPOLL)
        SIGPOLL,
#endif
        SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ,
};
std::array<char, PATH_MAX> armed_name{};
volatile std::sig_atomic_t armed_folder = -1;
volatile std::sig_atomic_t armed = 0;

sigset_t cleanup_signals_but(int left_out)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : CLEANUP_SIGNALS) {
        if (signal_number != left_out) {
            sigaddset(&set, signal_number);
        }
    }
    return set;
}

// Only async-signal-safe calls: unlinkat, then the signal again with its default action restored.
// The other signals of the list wait meanwhile, so the removal runs once.
extern "C" void remove_temporary_and_end(int signal_number)
{
    if (armed != 0) {
        unlinkat(armed_folder, armed_name.data(), 0);
    }
    std::raise(signal_number);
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
    for (const int signal_number : CLEANUP_SIGNALS) {
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_end;
        action.sa_mask = cleanup_signals_but(signal_number);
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

HeldSignals::HeldSignals() noexcept
{
    const sigset_t held = cleanup_signals_but(0);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

} // namespace keldo::file_system
