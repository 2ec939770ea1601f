// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace keldo::testing {

// For EXPECT_TRUE and ASSERT_TRUE: whether two byte strings are equal, and where they are not, the
// first offset at which they differ and their lengths, rather than both of them whole (16 MiB each).
inline ::testing::AssertionResult same_bytes(std::span<const std::uint8_t> actual,
                                             std::span<const std::uint8_t> expected)
{
    const auto [actual_end, expected_end] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (actual_end == actual.end() && expected_end == expected.end()) {
        return ::testing::AssertionSuccess();
    }
    const auto offset = static_cast<std::size_t>(actual_end - actual.begin());
    const auto byte_at = [offset](std::span<const std::uint8_t> bytes) {
        if (offset == bytes.size()) {
            return std::string{"its end"};
        }
        char text[8];
        std::snprintf(text, sizeof text, "%02X", bytes[offset]);
        return std::string{text};
    };
    return ::testing::AssertionFailure() << "the bytes differ first at offset " << offset << ": " << byte_at(actual)
                                         << " where " << byte_at(expected) << " was expected (" << actual.size()
                                         << " bytes, " << expected.size() << " expected)";
}

} // namespace keldo::testing
