// SPDX-License-Identifier: MIT
// The C interface: the core's whole-file decode and pack over caller-owned buffers.

#include "keldo/keldo.h"
#include "decode_file.hpp"
#include "format.hpp"
#include "match_blocks.hpp"
#include "pack_file.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>

namespace {

using keldo::Status;

// The core's statuses that the C interface has, beside their C values. The core's others are the
// tools' alone (their files), which no call of the library meets; file_read_error is among the C
// ones only for its message, for a caller that reads files itself.
struct StatusPair {
    Status status;
    keldo_status c_status;
};
constexpr std::array C_STATUSES{
    StatusPair{Status::ok, KELDO_OK},
    StatusPair{Status::file_too_small, KELDO_FILE_TOO_SMALL},
    StatusPair{Status::file_too_big, KELDO_FILE_TOO_BIG},
    StatusPair{Status::not_compressed_elf, KELDO_NOT_COMPRESSED_ELF},
    StatusPair{Status::compressed_truncated, KELDO_COMPRESSED_TRUNCATED},
    StatusPair{Status::decoded_too_big, KELDO_DECODED_TOO_BIG},
    StatusPair{Status::compressed_corrupt, KELDO_COMPRESSED_CORRUPT},
    StatusPair{Status::not_decoded_elf, KELDO_NOT_DECODED_ELF},
    StatusPair{Status::packed_too_big, KELDO_PACKED_TOO_BIG},
    StatusPair{Status::memory_error, KELDO_MEMORY_ERROR},
    StatusPair{Status::internal_error, KELDO_INTERNAL_ERROR},
    StatusPair{Status::invalid_argument, KELDO_INVALID_ARGUMENT},
    StatusPair{Status::packed_larger_than_original, KELDO_PACKED_LARGER_THAN_ORIGINAL},
    StatusPair{Status::file_read_error, KELDO_FILE_READ_ERROR},
};

// Each C value once, in order from KELDO_OK, so that a C value is its row, and each core status once,
// so that the way back is one row too.
consteval bool is_one_to_one()
{
    for (std::size_t row = 0; row < C_STATUSES.size(); ++row) {
        if (static_cast<std::size_t>(C_STATUSES[row].c_status) != row) {
            return false;
        }
        for (std::size_t other = 0; other < row; ++other) {
            if (C_STATUSES[other].status == C_STATUSES[row].status) {
                return false;
            }
        }
    }
    return true;
}
static_assert(is_one_to_one());
static_assert(KELDO_DECODED_CAPACITY == keldo::OUTPUT_CAPACITY && KELDO_PACKED_CAPACITY == keldo::INPUT_MAX_SIZE);
// keldo.h tells the most threads keldo_pack_with_threads uses.
static_assert(keldo::MAX_THREADS == 8);

// The core's statuses never met here fall back on KELDO_INTERNAL_ERROR rather than on a value the
// caller cannot know.
keldo_status c_status(Status status)
{
    // std::find_if rather than std::ranges::find, which the page's libc++ lacks.
    const auto* const pair = std::find_if(C_STATUSES.begin(), C_STATUSES.end(),
                                          [status](const StatusPair& row) { return row.status == status; });
    return pair != C_STATUSES.end() ? pair->c_status : KELDO_INTERNAL_ERROR;
}

keldo_file c_file(keldo::PackInput input)
{
    switch (input) {
    case keldo::PackInput::original:
        return KELDO_FIRST_FILE;
    case keldo::PackInput::decoded:
        return KELDO_SECOND_FILE;
    case keldo::PackInput::neither:
        break;
    }
    return KELDO_NO_FILE;
}

// A buffer the caller passes: a null pointer is only acceptable for an empty one.
bool valid(const unsigned char* bytes, size_t size) { return bytes != nullptr || size == 0; }

// Whether two buffers share a byte; compared as addresses, since they may belong to unrelated objects.
bool overlap(const unsigned char* a, size_t a_size, const unsigned char* b, size_t b_size)
{
    const auto a_start = reinterpret_cast<std::uintptr_t>(a);
    const auto b_start = reinterpret_cast<std::uintptr_t>(b);
    return a_size != 0 && b_size != 0 && a_start < b_start + b_size && b_start < a_start + a_size;
}

// A C caller's progress function, handed the parse's progress in thousandths.
struct PermilleProgress {
    void (*progress)(void* context, unsigned permille);
    void* context;
};

void report_permille(void* context, std::size_t parsed, std::size_t total)
{
    const auto& to = *static_cast<const PermilleProgress*>(context);
    // Widened first: a 16 MiB total times 1000 does not fit a 32-bit size_t.
    to.progress(to.context, static_cast<unsigned>(std::uint64_t{parsed} * 1000 / std::uint64_t{total}));
}

} // namespace

extern "C" {

unsigned keldo_version_number(void) { return KELDO_VERSION_NUMBER; }

keldo_status keldo_decode(const unsigned char* file, size_t file_size, unsigned char* decoded, size_t decoded_capacity,
                          size_t* decoded_size)
{
    if (decoded_size == nullptr) {
        return KELDO_INVALID_ARGUMENT;
    }
    *decoded_size = 0;
    if (!valid(file, file_size) || !valid(decoded, decoded_capacity) ||
        overlap(file, file_size, decoded, decoded_capacity)) {
        return KELDO_INVALID_ARGUMENT;
    }
    const keldo::DecodeResult result = keldo::decode_file({file, file_size}, {decoded, decoded_capacity});
    *decoded_size = result.size;
    return c_status(result.status);
}

keldo_status keldo_pack(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                        size_t decoded_size, unsigned char* packed, size_t packed_capacity, size_t* packed_size)
{
    return keldo_pack_with_progress(original, original_size, decoded, decoded_size, packed, packed_capacity,
                                    packed_size, nullptr, nullptr);
}

keldo_status keldo_pack_with_progress(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                      size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                      size_t* packed_size, void (*progress)(void* context, unsigned permille),
                                      void* context)
{
    return keldo_pack_with_options(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                                   0, progress, context);
}

keldo_status keldo_pack_with_options(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                     size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                     size_t* packed_size, unsigned options,
                                     void (*progress)(void* context, unsigned permille), void* context)
{
    return keldo_pack_with_fault(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                                 options, progress, context, nullptr);
}

keldo_status keldo_pack_with_fault(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                   size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                   size_t* packed_size, unsigned options,
                                   void (*progress)(void* context, unsigned permille), void* context,
                                   keldo_file* at_fault)
{
    return keldo_pack_with_threads(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                                   options, progress, context, at_fault, 1);
}

keldo_status keldo_pack_with_threads(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                     size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                     size_t* packed_size, unsigned options,
                                     void (*progress)(void* context, unsigned permille), void* context,
                                     keldo_file* at_fault, unsigned threads)
{
    if (at_fault != nullptr) {
        *at_fault = KELDO_NO_FILE;
    }
    if (packed_size == nullptr) {
        return KELDO_INVALID_ARGUMENT;
    }
    *packed_size = 0;
    if (!valid(original, original_size) || !valid(decoded, decoded_size) || !valid(packed, packed_capacity) ||
        overlap(packed, packed_capacity, original, original_size) ||
        overlap(packed, packed_capacity, decoded, decoded_size) || (options & ~KELDO_PACK_SAME_SIZE) != 0) {
        return KELDO_INVALID_ARGUMENT;
    }
    PermilleProgress to{progress, context};
    const keldo::ParseProgress parse_progress{progress != nullptr ? report_permille : nullptr, &to};
    const keldo::PackResult result =
        keldo::pack_file(keldo::check_original({original, original_size}), {decoded, decoded_size},
                         {packed, packed_capacity}, parse_progress, (options & KELDO_PACK_SAME_SIZE) != 0, threads);
    *packed_size = result.size;
    if (at_fault != nullptr) {
        *at_fault = c_file(result.fault);
    }
    return c_status(result.status);
}

size_t keldo_pack_report(char* text, size_t capacity, size_t decoded_size, size_t packed_size, size_t original_size)
{
    try {
        const std::string report = keldo::pack_report(decoded_size, packed_size, original_size);
        if (capacity != 0 && text != nullptr) {
            const std::size_t kept = std::min(report.size(), capacity - 1);
            std::copy_n(report.begin(), kept, text);
            text[kept] = '\0';
        }
        return report.size();
    } catch (const std::bad_alloc&) {
        if (capacity != 0 && text != nullptr) {
            text[0] = '\0';
        }
        return 0;
    }
}

const char* keldo_status_message(keldo_status status)
{
    // A C value is its row of the table; any other is unknown.
    const bool known = status >= KELDO_OK && static_cast<std::size_t>(status) < C_STATUSES.size();
    // The core's messages are NUL-terminated string literals, "Unknown status" among them.
    return keldo::status_message(known ? C_STATUSES[static_cast<std::size_t>(status)].status : Status{-1}).data();
}

} // extern "C"
