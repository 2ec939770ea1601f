// SPDX-License-Identifier: MIT
#include "utf8_arguments.hpp"

#include "windows_text.hpp"

#include <memory>

#include <windows.h>

#include <shellapi.h>

namespace keldo {

// The wide command line, not argv, whose bytes are in the console's code page and lose what it lacks.
std::vector<std::string> utf8_arguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide{CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree};
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        arguments.push_back(file_system::utf8(wide.get()[i]));
    }
    return arguments;
}

} // namespace keldo
