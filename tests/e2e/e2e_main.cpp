// SPDX-License-Identifier: MIT
// keldo_e2e_test [gtest flags] [--crlf] [--static] [--runner PROGRAM] keldo keldo-pack
// runs the built tools as a user does, for example `keldo_e2e_test --crlf --runner wine keldo.exe keldo-pack.exe`
// for the Windows build.

#include "e2e_environment.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace keldo::testing {

Tools tools;

std::string console(std::string text)
{
    for (std::size_t at = 0; tools.crlf_lines && (at = text.find('\n', at)) != std::string::npos; at += 2) {
        text.insert(at, 1, '\r');
    }
    return text;
}

RunOutcome run_tool(const std::vector<std::string>& tool, const std::vector<std::string>& arguments,
                    const RunOptions& options)
{
    std::vector<std::string> command = tool;
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunOutcome outcome = run_program(command, options);
    if (tools.through_runner && outcome.exit_status > 0 && outcome.standard_output.empty() &&
        outcome.standard_error.empty()) {
        std::fprintf(stderr, "the runner ended with status %d before the tool printed anything; running it again\n",
                     outcome.exit_status);
        outcome = run_program(command, options);
    }
    return outcome;
}

} // namespace keldo::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    using keldo::testing::tools;
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> runner;
    std::size_t at = 0;
    for (; at < words.size() && words[at].starts_with("--"); ++at) {
        if (words[at] == "--crlf") {
            tools.crlf_lines = true;
        } else if (words[at] == "--static") {
            tools.static_tools = true;
        } else if (words[at] == "--runner" && at + 1 < words.size()) {
            runner.push_back(words[++at]);
            tools.through_runner = true;
        }
    }
    // ctest lists the cases (gtest_discover_tests) before it knows which tools they are to run.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (words.size() - at != 2) {
        std::fputs("usage: keldo_e2e_test [gtest flags] [--crlf] [--static] [--runner PROGRAM] keldo keldo-pack\n",
                   stderr);
        return 2;
    }
    // Absolute, since some cases run the tools in a folder of their own.
    const auto command = [&](const std::string& path) {
        std::vector<std::string> words_of_command = runner;
        words_of_command.push_back(std::filesystem::absolute(path).string());
        return words_of_command;
    };
    tools.keldo = command(words[at]);
    tools.keldo_pack = command(words[at + 1]);
    return RUN_ALL_TESTS();
}
