// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::testing {

// Bytes from text such as "FF 50 53 2D"; a word "NxHH" stands for N bytes HH.
inline std::vector<std::uint8_t> hex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // find gives npos for the last word; min turns that into the end of the text, so no
        // trailing space is needed.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word{text.substr(at, end - at)};
        const std::size_t times = word.find('x');
        // The count is decimal: "12x00" adds twelve zero bytes, while "0xFF" reads as a count of 0
        // and adds nothing.
        const std::size_t count = times == std::string::npos ? 1 : std::stoul(word.substr(0, times));
        const std::string digits = times == std::string::npos ? word : word.substr(times + 1);
        if (digits.size() != 2) {
            throw std::invalid_argument("bad hex word: " + word);
        }
        bytes.insert(bytes.end(), count, static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
        // Now on the space after the word, which the next pass skips, or at the end of the text.
        at = end;
    }
    return bytes;
}

} // namespace keldo::testing
