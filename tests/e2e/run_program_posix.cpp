// SPDX-License-Identifier: MIT
#include "run_program.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keldo::testing {
namespace {

// Reads the whole file, then deletes it, so a second call with the same path gives an empty
// string, as does a file that cannot be opened.
std::string take_file(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    std::string text{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    std::remove(path.c_str());
    return text;
}

bool set_limit(int resource, unsigned long bytes)
{
    // Soft and hard limit alike, so that a program without privileges cannot raise it again.
    const rlimit limit{bytes, bytes};
    return setrlimit(resource, &limit) == 0;
}

// Child side: a mount namespace of its own, in which the program's /proc/self/fd (the program keeps
// this process's id) is an empty file system. The rest of /proc stays, for a sanitized build's sake.
bool hide_descriptor_folder()
{
    const std::string folder = "/proc/" + std::to_string(getpid()) + "/fd";
    // The order matters: private propagation is set only inside the new namespace, and before the
    // mount, which could otherwise spread to the namespace the tests run in.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("keldo-no-fd", folder.c_str(), "tmpfs", 0, "size=4k") == 0;
}

} // namespace

void default_signal_actions()
{
    // To the kernel itself: the C library refuses to touch the real-time signals it keeps for its own use.
    struct KernelAction {
        // The fields stand in the kernel's order, with the mask last, not in that of the C
        // library's struct sigaction.
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        unsigned long mask;
    };
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
        if (signal_number != SIGKILL && signal_number != SIGSTOP) {
            const KernelAction action{SIG_DFL, 0, nullptr, 0};
            // The kernel rejects the call unless the size given is that of its own signal set.
            syscall(SYS_rt_sigaction, signal_number, &action, nullptr, sizeof action.mask);
        }
    }
    const unsigned long none = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
}

bool running_as_root() { return geteuid() == 0; }

StartedProgram start_program(const std::vector<std::string>& command, const RunOptions& options)
{
    // Files rather than pipes: nothing can block however much the program writes.
    char out_pattern[] = "/tmp/keldo-stdout-XXXXXX";
    char err_pattern[] = "/tmp/keldo-stderr-XXXXXX";
    const int out = mkstemp(out_pattern);
    const int err = mkstemp(err_pattern);
    // Empty paths tell wait() that there is nothing to wait for or read.
    if (out < 0 || err < 0) {
        return {-1, "", ""};
    }
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& word : command) {
        // The pointers lead into `command`, which outlives their use; execvp does not write
        // through them.
        arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // Ignored and blocked signals would outlast the exec. This comes before the file size
        // limit, whose choice for SIGXFSZ it would undo.
        default_signal_actions();
        const int nothing = open("/dev/null", O_RDONLY);
        // Opened before the change of folder, so a relative path starts from the tests' folder,
        // not `working_folder`.
        const int output =
            options.standard_output_file
                ? open(options.standard_output_file->path.c_str(),
                       O_WRONLY | O_CREAT | (options.standard_output_file->append ? O_APPEND : O_TRUNC), 0666)
                : out;
        if (nothing < 0 || output < 0 || dup2(nothing, 0) < 0 || dup2(output, 1) < 0 || dup2(err, 2) < 0) {
            // _exit, so that the exit handlers and unwritten stream buffers copied from the tests
            // do not run here. 126 means the setup failed, 127 that the exec did.
            _exit(126);
        }
        if (!options.working_folder.empty() && chdir(options.working_folder.c_str()) != 0) {
            _exit(126);
        }
        if (options.without_descriptor_folder && !hide_descriptor_folder()) {
            _exit(126);
        }
        if (options.file_size_limit) {
            std::signal(SIGXFSZ, options.file_size_signal_kept ? SIG_DFL : SIG_IGN);
            if (!set_limit(RLIMIT_FSIZE, *options.file_size_limit)) {
                _exit(126);
            }
        }
        if (options.memory_limit && !set_limit(RLIMIT_AS, *options.memory_limit)) {
            _exit(126);
        }
        // Out of the bounding set, the capability is not root's after the exec.
        if (options.without_cap_fowner && prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0) != 0) {
            _exit(126);
        }
        // Last, since the mount and the capability drop need root; and the user last of the three,
        // since without root the groups can no longer be changed.
        if (options.unprivileged && running_as_root() &&
            (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 || setuid(UNPRIVILEGED_ID) != 0)) {
            _exit(126);
        }
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    close(out);
    close(err);
    // After a failed fork `child` is -1, but the paths are kept, so wait() still removes the
    // files.
    return {child, out_pattern, err_pattern};
}

RunOutcome StartedProgram::wait()
{
    if (output_path_.empty()) {
        return {"", "cannot capture output", -1};
    }
    int status = 0;
    // The check for a positive id matters: waitpid(-1) would take the end of any child.
    const bool waited = process_ > 0 && waitpid(process_, &status, 0) == process_;
    // Read only after the program ended, so its output is complete; standard output is empty if it
    // went to a file of the caller's.
    RunOutcome outcome{take_file(output_path_), take_file(error_path_), -1};
    if (waited && WIFEXITED(status)) {
        outcome.exit_status = WEXITSTATUS(status);
    }
    // A program ended by SIGXFSZ gives exit_status -1 and signal SIGXFSZ; one that exits with 3
    // gives 3 and 0.
    if (waited && WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

} // namespace keldo::testing
