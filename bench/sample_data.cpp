// SPDX-License-Identifier: MIT
#include "sample_data.hpp"

#include "sample_executable.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace keldo::bench {
namespace {

// Builds benchmark inputs of exactly `size` bytes, each passed last through with_header, which
// overwrites the first eight bytes with the header text; `size` must therefore be at least 8. The
// random inputs draw from an engine with a fixed seed, so a given size yields the same bytes in
// every run, while real_executable depends on the installed programs.
Bytes with_header(Bytes data)
{
    const std::string header = "PS-X EXE";
    std::copy(header.begin(), header.end(), data.begin());
    return data;
}

} // namespace

Bytes real_executable(std::size_t size)
{
    Bytes data;
    for (const std::string_view name : {SAMPLE_EXECUTABLE, SECOND_SAMPLE_EXECUTABLE}) {
        std::ifstream in{std::string{name}, std::ios::binary};
        data.insert(data.end(), std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{});
    }
    // A program that cannot be opened just adds no bytes; only a total below `size` throws.
    if (data.size() < size) {
        throw std::runtime_error("the sample executables are too small");
    }
    data.resize(size);
    return with_header(data);
}

Bytes zero_runs(std::size_t size)
{
    std::mt19937 random{4};
    Bytes data;
    while (data.size() < size) {
        // Each pass adds 2 to 200 bytes, so the data can overshoot `size` until the resize cuts
        // it.
        data.insert(data.end(), 1 + random() % 199, 0);
        data.push_back(1);
    }
    data.resize(size);
    return with_header(data);
}

Bytes sparse_bytes(std::size_t size)
{
    std::mt19937 random{5};
    Bytes data(size);
    for (auto& byte : data) {
        byte = random() % 64 == 0 ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
    }
    return with_header(data);
}

Bytes two_letters(std::size_t size)
{
    std::mt19937 random{6};
    Bytes data(size);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>('a' + random() % 2);
    }
    return with_header(data);
}

Bytes period_two(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = i % 2 == 0 ? 0x12 : 0x34;
    }
    return with_header(data);
}

Bytes period_4097(std::size_t size)
{
    // literal_heavy has already put the header text into the period, so it recurs at 4097, 8194
    // and so on.
    const Bytes period = literal_heavy(4097);
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = period[i % period.size()];
    }
    return with_header(data);
}

Bytes literal_heavy(std::size_t size)
{
    std::mt19937 random{1};
    Bytes data(size);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    return with_header(data);
}

Bytes short_match_heavy(std::size_t size)
{
    std::mt19937 random{2};
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The 64 random bytes at the start keep every copy inside the data: at i = 64 the farthest
        // source is index 1.
        data[i] = i < 64 || random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : data[i - 1 - random() % 63];
    }
    return with_header(data);
}

Bytes long_runs(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The value wraps to 0 after 256 runs, at byte 1,280,000.
        data[i] = static_cast<std::uint8_t>(i / 5000);
    }
    return with_header(data);
}

Bytes overlapping_matches(std::size_t size)
{
    std::mt19937 random{3};
    Bytes data;
    while (data.size() < size) {
        const std::size_t period = 1 + random() % 8;
        for (std::size_t i = 0; i < period; ++i) {
            data.push_back(static_cast<std::uint8_t>(random()));
        }
        const std::size_t length = 20 + random() % 200;
        for (std::size_t i = 0; i < length; ++i) {
            // The source moves with the growing size, so once `length` passes `period` the loop
            // copies bytes it has just added.
            data.push_back(data[data.size() - period]);
        }
    }
    data.resize(size);
    return with_header(data);
}

} // namespace keldo::bench
