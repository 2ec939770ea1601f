// SPDX-License-Identifier: MIT
#include "utf8_arguments.hpp"

#ifdef _WIN32
#include "windows_text.hpp"

#include <memory>

#include <windows.h>

#include <shellapi.h>
#endif

namespace keldo {

#ifdef _WIN32
std::vector<std::string> utf8_arguments(int, char**)
{
    int count = 0;
    // The array and its strings are one block, so a single LocalFree releases them all, on every
    // way out.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide{CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree};
    std::vector<std::string> arguments;
    // If the split fails, wide is null and the result is empty.
    for (int i = 0; wide && i < count; ++i) {
        arguments.push_back(file_system::utf8(wide.get()[i]));
    }
    return arguments;
}
#else
std::vector<std::string> utf8_arguments(int argc, char** argv)
{
    // Stops before argv[argc], the null pointer that ends the array.
    return {argv, argv + argc};
}
#endif

} // namespace keldo
