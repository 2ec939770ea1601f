// SPDX-License-Identifier: MIT
#pragma once

// The name of the temporary that is written beside a file before it takes the file's place, on
// every platform: ".NAME.keldo-" and six letters, hidden and recognisable, never longer than a name
// may be in its folder.

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

namespace keldo::file_system {

// `name` in UTF-8 (char) or UTF-16 (wchar_t on Windows), cut short where the whole would pass
// `name_max` units, at the first unit of a character so that the text stays whole; the letters
// come from `seed` (the time, the process and the attempt), lower case and digits alone, since a
// folder may not tell upper case from lower.
template <typename Char>
std::basic_string<Char> temporary_name(std::basic_string_view<Char> name, std::size_t name_max, unsigned long long seed)
{
    constexpr std::string_view marker = ".keldo-";
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t letters = 6;
    const auto continues_a_character = [](Char unit) {
        const auto value = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(unit));
        return sizeof(Char) == 1 ? (value & 0xC0U) == 0x80U : value >= 0xDC00U && value <= 0xDFFFU;
    };
    std::size_t keep = std::min(name.size(), name_max - 1 - marker.size() - letters);
    while (keep > 0 && keep < name.size() && continues_a_character(name[keep])) {
        --keep;
    }
    std::basic_string<Char> temporary(1, Char{'.'});
    temporary.append(name.substr(0, keep));
    temporary.append(marker.begin(), marker.end());
    for (std::size_t i = 0; i < letters; ++i, seed /= alphabet.size()) {
        temporary += static_cast<Char>(alphabet[seed % alphabet.size()]);
    }
    return temporary;
}

} // namespace keldo::file_system
