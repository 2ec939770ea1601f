// SPDX-License-Identifier: MIT
#include "console_window.hpp"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include <windows.h>

namespace keldo {
namespace {

// The console has a window (not so for a program started without one, CREATE_NO_WINDOW, as a
// service or a CI runner may start it), both standard input and output are that console, and no
// other process shares it: no cmd.exe, PowerShell or script waits for the tool in that window, so
// the window was made for it, and goes with it.
bool console_window_of_its_own()
{
    if (GetConsoleWindow() == nullptr) {
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0 ||
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0) {
        return false;
    }
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1;
}

// Runs at exit after every message, also after "Memory error": nothing here allocates.
void wait_for_enter()
{
    // Keys pressed while the tool worked do not close the window before its output is read; one
    // pressed once the prompt shows does.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    constexpr std::string_view prompt = "\nPress Enter to close this window.";
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    wchar_t line[64];
    DWORD count = 0;
    while (ReadConsoleW(input, line, static_cast<DWORD>(std::size(line)), &count, nullptr) != 0 && count > 0) {
        if (std::wstring_view{line, count}.find(L'\n') != std::wstring_view::npos) {
            return;
        }
    }
}

} // namespace

void hold_own_console_window_at_exit()
{
    if (console_window_of_its_own()) {
        std::atexit(wait_for_enter);
    }
}

} // namespace keldo
