// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace keldo::testing {

// A new, empty folder that is removed with everything in it when the object goes.
struct TemporaryFolder {
    std::filesystem::path path;

    TemporaryFolder()
    {
        // mkdtemp replaces the six X's in place to make a unique name, so it needs a writable,
        // NUL-terminated buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "keldo-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    // A copy would remove the same folder a second time, and while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { std::filesystem::remove_all(path); }

    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void write_file(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The temporary stream closes at the end of this statement, so a reader called next finds the
    // bytes on disk. Existing content is replaced.
    std::ofstream{path, std::ios::binary}.write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in{path, std::ios::binary};
    // Stream buffer iterators take every byte as it is, whitespace included. A file that can't be
    // opened yields an empty vector.
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

// The names in `folder`, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace keldo::testing
