#include "sample_data.hpp"

#include "sample_executable.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace keldo::bench {
namespace {

Bytes with_header(Bytes data)
{
    const std::string header = "PS-X EXE";
    std::copy(header.begin(), header.end(), data.begin());
    return data;
}

} // namespace

Bytes real_executable(std::size_t size)
{
    std::ifstream in{std::string{SAMPLE_EXECUTABLE}, std::ios::binary};
    Bytes data{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    if (data.size() < size) {
        throw std::runtime_error("the sample executable is too small");
    }
    data.resize(size);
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
        data[i] = i < 64 || random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : data[i - 1 - random() % 63];
    }
    return with_header(data);
}

Bytes long_runs(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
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
            data.push_back(data[data.size() - period]);
        }
    }
    data.resize(size);
    return with_header(data);
}

} // namespace keldo::bench
