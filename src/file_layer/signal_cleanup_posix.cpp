#include "signal_cleanup.hpp"

#include <array>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::array CLEANUP_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
std::array<char, PATH_MAX> armed_path{};
volatile std::sig_atomic_t armed = 0;

// Only async-signal-safe calls: unlink, then the signal again with its default action restored.
extern "C" void remove_temporary_and_end(int signal_number)
{
    if (armed != 0) {
        unlink(armed_path.data());
    }
    std::raise(signal_number);
}

void install_handlers_once()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    for (const int signal_number : CLEANUP_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        sigaction(signal_number, &action, nullptr);
    }
}

} // namespace

namespace keldo::file_system {

void arm_signal_cleanup(const std::string& path)
{
    install_handlers_once();
    armed = 0;
    if (path.size() >= armed_path.size()) {
        return;
    }
    std::memcpy(armed_path.data(), path.c_str(), path.size() + 1);
    armed = 1;
}

void disarm_signal_cleanup()
{
    armed = 0;
}

HeldSignals::HeldSignals() noexcept
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : CLEANUP_SIGNALS) {
        sigaddset(&held, signal_number);
    }
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals()
{
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace keldo::file_system
