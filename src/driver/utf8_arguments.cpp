#include "utf8_arguments.hpp"

#ifdef _WIN32
#include <memory>

#include <windows.h>

#include <shellapi.h>
#endif

namespace keldo {

#ifdef _WIN32
std::vector<std::string> utf8_arguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide{CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree};
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide.get()[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        if (length > 0) {
            WideCharToMultiByte(CP_UTF8, 0, wide.get()[i], -1, argument.data(), length, nullptr, nullptr);
        }
        argument.pop_back();
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
#else
std::vector<std::string> utf8_arguments(int argc, char** argv)
{
    return {argv, argv + argc};
}
#endif

} // namespace keldo
