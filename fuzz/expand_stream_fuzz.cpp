// The expansion loop on arbitrary bytes, into a block of the tool's own size: it must return,
// stay within the block, give the same answer twice, and the same answer as the plain loop.

#include "fuzz_check.hpp"
#include "plain_expand.hpp"

#include "decoder/expand_stream.hpp"
#include "decoder/format.hpp"

#include <cstring>
#include <vector>

using keldo::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> first(keldo::OUTPUT_CAPACITY);
    static std::vector<std::uint8_t> second(keldo::OUTPUT_CAPACITY);
    const std::span<const std::uint8_t> stream{data, size};

    const keldo::ExpandResult a = keldo::expand_stream(stream, first);
    check(a.produced <= keldo::OUTPUT_CAPACITY, "produces no more than the block holds");
    check(a.offset <= size, "reports an offset inside the stream");

    const keldo::ExpandResult b = keldo::expand_stream(stream, second);
    check(a.error == b.error && a.produced == b.produced && a.offset == b.offset, "answers the same twice");
    check(std::memcmp(first.data(), second.data(), a.produced) == 0, "produces the same bytes twice");

    const keldo::ExpandResult plain = keldo::testing::plain_expand(stream, second);
    check(a.error == plain.error && a.produced == plain.produced && a.offset == plain.offset,
          "answers as the plain loop does");
    check(std::memcmp(first.data(), second.data(), a.produced) == 0, "produces the plain loop's bytes");
    return 0;
}
