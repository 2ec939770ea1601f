// SPDX-License-Identifier: MIT
// The expansion loop on arbitrary bytes, into a block whose size the input's prefix chooses (see
// block_size_prefix.hpp) and that is allocated exactly that large, so that AddressSanitizer catches a
// write one past it. The loop must return, stay within the block, write nothing past the bytes its
// header allows, give the same answer twice, and the same answer and bytes as the plain loop.

#include "block_size_prefix.hpp"
#include "expand_stream.hpp"
#include "fuzz_check.hpp"
#include "plain_expand.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

using keldo::fuzzing::check;

namespace {

constexpr std::size_t LARGEST_BLOCK = std::size_t{1} << keldo::fuzzing::BLOCK_SIZE_MAX_BITS;

// Compared with memcmp, which the fuzzer's coverage does not count byte by byte.
bool same_bytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count)
{
    return count == 0 || std::memcmp(a, b, count) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint8_t UNTOUCHED = 0xA5;
    static const std::vector<std::uint8_t> untouched(LARGEST_BLOCK, UNTOUCHED);
    const std::span<const std::uint8_t> input{data, size};
    const std::size_t capacity = keldo::fuzzing::block_size(input);
    const auto stream = input.subspan(std::min(size, keldo::fuzzing::BLOCK_SIZE_PREFIX));

    std::vector<std::uint8_t> first(capacity, UNTOUCHED);
    const keldo::ExpandResult a = keldo::expand_stream(stream, first);
    check(a.produced <= capacity, "produces no more than the block holds");
    check(a.offset <= stream.size(), "reports an offset inside the stream");
    const std::size_t scratch_end = std::min(capacity, a.produced + keldo::EXPAND_OVERRUN);
    check(same_bytes(first.data() + scratch_end, untouched.data(), capacity - scratch_end),
          "writes nothing past the scratch bytes after the output");

    // The other runs only need blocks of the same size: taken from one buffer, they cost no allocation.
    static std::vector<std::uint8_t> second(LARGEST_BLOCK);
    static std::vector<std::uint8_t> plain_output(LARGEST_BLOCK);
    const keldo::ExpandResult b = keldo::expand_stream(stream, std::span{second}.first(capacity));
    check(a.error == b.error && a.produced == b.produced && a.offset == b.offset, "answers the same twice");
    check(same_bytes(first.data(), second.data(), a.produced), "produces the same bytes twice");

    const keldo::ExpandResult plain = keldo::testing::plain_expand(stream, std::span{plain_output}.first(capacity));
    check(a.error == plain.error && a.produced == plain.produced && a.offset == plain.offset,
          "answers as the plain loop does");
    check(same_bytes(first.data(), plain_output.data(), a.produced), "produces the plain loop's bytes");
    return 0;
}
