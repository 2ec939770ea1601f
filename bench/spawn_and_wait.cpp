// SPDX-License-Identifier: MIT
#include "spawn_and_wait.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Starts a program through posix_spawnp with its output redirected by file actions, then blocks
// until it ends, folding spawn failure, death by signal and nonzero status into one false.
extern char** environ;

namespace keldo::bench {

bool spawn_and_wait(const std::vector<std::string>& command, const std::string& output)
{
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& word : command) {
        // The pointers refer to the strings in `command`, which must stay unchanged until the
        // spawn.
        arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: `child` is set only by a successful spawn, and `status` only by the wait.
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace keldo::bench
