// SPDX-License-Identifier: MIT
// Compresses arbitrary data with the whole encoder (match finder, optimal parse, stream writer),
// expands the stream, and demands the data back exactly.

#include "compress_stream.hpp"
#include "expand_stream.hpp"
#include "format.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <vector>

using keldo::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> output(keldo::OUTPUT_CAPACITY);
    const std::span<const std::uint8_t> original{data, std::min(size, keldo::OUTPUT_CAPACITY)};
    const std::vector<std::uint8_t> stream = keldo::compress_stream(original);

    const keldo::ExpandResult result = keldo::expand_stream(stream, output);
    check(result.error == keldo::ExpandError::none, "expands what was compressed");
    check(result.offset == stream.size(), "ends at the end marker");
    check(result.produced == original.size() && std::equal(original.begin(), original.end(), output.begin()),
          "restores the data");
    return 0;
}
