// SPDX-License-Identifier: MIT
// What the page's worker needs beside keldo.h's functions, all through them: the header's macros and
// values, keldo-pack's words, which of a job's files a refusal is about, and the progress of a pack.

#include "keldo/keldo.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The worker's onProgress, with the percentage of the decoded file parsed.
EM_JS(void, tell_progress, (unsigned percent), { Module["onProgress"](percent); })

// Only a change of the percentage is told: one message to the page per step, at most a hundred.
void tell_percent(void* context, unsigned permille)
{
    unsigned& told = *static_cast<unsigned*>(context);
    if (const unsigned percent = permille / 10; percent != told) {
        told = percent;
        tell_progress(percent);
    }
}

constexpr std::string_view DECODED_SIGNATURE = "PS-X EXE";

// 256 KiB of literals, short matches and long ones, as in code: a small generator's bytes, often
// copied from a little (up to 64 bytes) or a long way (up to 4096) back, behind DECODED_SIGNATURE.
std::vector<std::uint8_t> executable_like_data()
{
    constexpr std::size_t size = std::size_t{1} << 18;
    constexpr std::size_t short_reach = 64;
    constexpr std::size_t long_reach = 4096;
    std::vector<std::uint8_t> data(size);
    std::uint32_t state = 1;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return state >> 8;
    };
    std::copy(DECODED_SIGNATURE.begin(), DECODED_SIGNATURE.end(), data.begin());
    for (std::size_t at = DECODED_SIGNATURE.size(); at < data.size();) {
        const std::uint32_t choice = next();
        if (choice % 4 == 0 || at < long_reach) {
            data[at++] = static_cast<std::uint8_t>(choice >> 8);
            continue;
        }
        const std::size_t distance = 1 + (choice >> 4) % (choice % 8 < 4 ? short_reach : long_reach);
        const std::size_t length = std::min<std::size_t>(2 + (choice >> 20) % 40, data.size() - at);
        for (std::size_t k = 0; k < length; ++k, ++at) {
            data[at] = data[at - distance];
        }
    }
    return data;
}

// The smallest original there is: a leading region of zeros, then a stream of DECODED_SIGNATURE
// alone (a flag byte of eight literals, the literals, then a flag byte and the three zero bytes of
// the end marker). keldo_decode proves it one before it is used.
std::vector<std::uint8_t> smallest_original()
{
    constexpr std::size_t leading_region = 4096;
    std::vector<std::uint8_t> original(leading_region);
    original.push_back(0xFF);
    original.insert(original.end(), DECODED_SIGNATURE.begin(), DECODED_SIGNATURE.end());
    original.insert(original.end(), {0x00, 0x00, 0x00, 0x00});
    return original;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE size_t keldo_web_decoded_capacity() { return KELDO_DECODED_CAPACITY; }

EMSCRIPTEN_KEEPALIVE size_t keldo_web_packed_capacity() { return KELDO_PACKED_CAPACITY; }

EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_ok() { return KELDO_OK; }

EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_memory_error() { return KELDO_MEMORY_ERROR; }

// The values of keldo_file that the worker turns into an index in a job's files, or none.
EMSCRIPTEN_KEEPALIVE keldo_file keldo_web_no_file() { return KELDO_NO_FILE; }

EMSCRIPTEN_KEEPALIVE keldo_file keldo_web_first_file() { return KELDO_FIRST_FILE; }

// The status of a file the browser could not hand over, "File read error".
EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_file_read_error() { return KELDO_FILE_READ_ERROR; }

// keldo-pack's words for a pack, valid until the next call: its report of one that succeeded, or, with
// `same_size`, the line before the message of one that did not fit (keldo_pack_ex's `stream_end`
// past the original's length).
EMSCRIPTEN_KEEPALIVE const char* keldo_web_pack_report(size_t decoded_size, size_t stream_end, size_t original_size,
                                                       int same_size)
{
    static std::string report;
    const auto write = [&](char* text, size_t capacity) {
        return same_size != 0 ? keldo_same_size_report(text, capacity, decoded_size, stream_end, original_size)
                              : keldo_pack_report(text, capacity, decoded_size, stream_end, original_size);
    };
    report.resize(write(nullptr, 0));
    // A string's terminating NUL may be overwritten with a NUL, which is all the report's end writes there.
    write(report.data(), report.size() + 1);
    return report.c_str();
}

// keldo_decode, and in *at_fault whether its status is about the file, as every refusal of it but
// KELDO_INVALID_ARGUMENT is.
EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_decode(const unsigned char* file, size_t file_size, unsigned char* decoded,
                                                   size_t decoded_capacity, size_t* decoded_size, keldo_file* at_fault)
{
    const keldo_status status = keldo_decode(file, file_size, decoded, decoded_capacity, decoded_size);
    const bool about_the_file = status != KELDO_OK && status != KELDO_MEMORY_ERROR && status != KELDO_INVALID_ARGUMENT;
    *at_fault = about_the_file ? KELDO_FIRST_FILE : KELDO_NO_FILE;
    return status;
}

// For a file that Restore refused: a line that tells the usual mistake, a decoded executable given in
// place of the compressed one, when the file looks like one; an empty text otherwise.
EMSCRIPTEN_KEEPALIVE const char* keldo_web_decode_hint(const unsigned char* file, size_t file_size)
{
    const bool decoded =
        file_size >= DECODED_SIGNATURE.size() && std::equal(DECODED_SIGNATURE.begin(), DECODED_SIGNATURE.end(), file);
    return decoded ? "It begins with \"PS-X EXE\", so it looks decoded already: choose it in Pack, as the decoded "
                     "executable."
                   : "";
}

// keldo_pack_ex, with KELDO_PACK_SAME_SIZE when `same_size` is not 0, telling the worker's onProgress
// the percentage parsed.
EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_pack(const unsigned char* original, size_t original_size,
                                                 const unsigned char* decoded, size_t decoded_size,
                                                 unsigned char* packed, size_t packed_capacity, size_t* packed_size,
                                                 size_t* stream_end, int same_size, keldo_file* at_fault)
{
    unsigned told = 0;
    keldo_pack_options options = KELDO_PACK_OPTIONS_INIT;
    options.flags = same_size != 0 ? KELDO_PACK_SAME_SIZE : 0;
    options.progress = tell_percent;
    options.context = &told;
    return keldo_pack_ex(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                         stream_end, &options, at_fault);
}

// V8 first runs a WebAssembly function in quickly made baseline code, and only the calls made after
// the function has proved hot run the optimised code: a call that is already running stays in the
// baseline code to its end. A pack is one long call (the optimiser that builds the page inlines the
// whole pack into it), so the first pack in a fresh worker would run some 2.5 times slower than the
// next. The worker therefore packs and restores 256 KiB of executable-like data when it starts,
// through the very functions the page calls, which makes them hot before the user's pack begins.
EMSCRIPTEN_KEEPALIVE void keldo_web_warm_up()
{
    const std::vector<std::uint8_t> original = smallest_original();
    std::vector<std::uint8_t> data = executable_like_data();
    std::vector<std::uint8_t> packed(KELDO_PACKED_CAPACITY);
    std::size_t size = 0;
    const auto ignore = [](void*, unsigned) {};
    std::array<std::uint8_t, DECODED_SIGNATURE.size()> signature{};
    if (keldo_decode(original.data(), original.size(), signature.data(), signature.size(), &size) == KELDO_OK) {
        keldo_pack_options options = KELDO_PACK_OPTIONS_INIT;
        options.progress = ignore;
        if (keldo_pack_ex(original.data(), original.size(), data.data(), data.size(), packed.data(), packed.size(),
                          &size, nullptr, &options, nullptr) == KELDO_OK) {
            keldo_decode(packed.data(), size, data.data(), data.size(), &size);
        }
    }
}

} // extern "C"
