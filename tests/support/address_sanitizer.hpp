// SPDX-License-Identifier: MIT
#pragma once

namespace keldo::testing {

// Whether this build runs under AddressSanitizer, whose shadow memory takes more address space than
// any limit on it that a test sets for the code it checks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool address_sanitizer = false;
#endif

} // namespace keldo::testing
