// SPDX-License-Identifier: MIT
#pragma once

#include "expand_stream.hpp"

namespace keldo::testing {

// The plain expansion loop, read from docs/format.md's item table on its own: one flag bit at a time,
// one byte copied at a time, every access checked on the spans. The tool's own loop must give the same
// result and bytes, faster: the tests, the fuzzer and the benchmark hold it to that.
ExpandResult plain_expand(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output) noexcept;

} // namespace keldo::testing
