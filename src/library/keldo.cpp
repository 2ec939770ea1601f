// SPDX-License-Identifier: MIT
// The C interface: the core's whole-file decode and pack over caller-owned buffers.

#include "keldo/keldo.h"
#include "decode_file.hpp"
#include "format.hpp"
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

// A buffer the caller passes, as addresses, which may belong to unrelated objects.
struct Buffer {
    std::uintptr_t start;
    std::size_t size;
};

Buffer buffer(const void* bytes, std::size_t size) { return {reinterpret_cast<std::uintptr_t>(bytes), size}; }

// A null pointer is only acceptable for an empty buffer, and no buffer runs past the address space.
bool valid(Buffer b) { return (b.start != 0 || b.size == 0) && b.size <= UINTPTR_MAX - b.start; }

// Whether two valid buffers share a byte: distances from the lower start, which cannot wrap.
bool overlap(Buffer a, Buffer b)
{
    if (a.size == 0 || b.size == 0) {
        return false;
    }
    return a.start <= b.start ? b.start - a.start < a.size : a.start - b.start < b.size;
}

// Whether the objects a call's results are written to (empty for a result not asked for) lie apart
// from its buffers and from each other, and are themselves valid: checked before any result is
// written, so that no result changes a buffer the call reads or writes.
template <std::size_t BUFFERS, std::size_t RESULTS>
bool results_apart(const std::array<Buffer, BUFFERS>& buffers, const std::array<Buffer, RESULTS>& results)
{
    for (std::size_t r = 0; r < RESULTS; ++r) {
        const auto overlaps_result = [&results, r](Buffer other) { return overlap(results[r], other); };
        if (!valid(results[r]) || std::any_of(buffers.begin(), buffers.end(), overlaps_result) ||
            std::any_of(results.begin() + static_cast<std::ptrdiff_t>(r) + 1, results.end(), overlaps_result)) {
            return false;
        }
    }
    return true;
}

// The object a result is written to; a null pointer, for a result not asked for, is an empty one.
template <typename T>
Buffer result(T* object)
{
    return buffer(object, object != nullptr ? sizeof(T) : 0);
}

constexpr keldo_pack_options DEFAULT_OPTIONS KELDO_PACK_OPTIONS_INIT;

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

// A report made by `make`, written out as snprintf writes; its whole length, or 0 when the heap could
// not supply the memory it takes.
template <typename Make>
std::size_t write_report(char* text, std::size_t capacity, Make make)
{
    try {
        const std::string report = make();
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

} // namespace

extern "C" {

unsigned keldo_version_number(void) { return KELDO_VERSION_NUMBER; }

keldo_status keldo_decode(const unsigned char* file, size_t file_size, unsigned char* decoded, size_t decoded_capacity,
                          size_t* decoded_size)
{
    const Buffer input = buffer(file, file_size);
    const Buffer output = buffer(decoded, decoded_capacity);
    if (decoded_size == nullptr || !results_apart(std::array{input, output}, std::array{result(decoded_size)})) {
        return KELDO_INVALID_ARGUMENT;
    }
    *decoded_size = 0;
    if (!valid(input) || !valid(output) || overlap(input, output)) {
        return KELDO_INVALID_ARGUMENT;
    }
    const keldo::DecodeResult decode = keldo::decode_file({file, file_size}, {decoded, decoded_capacity});
    *decoded_size = decode.size;
    return c_status(decode.status);
}

keldo_status keldo_pack_ex(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                           size_t decoded_size, unsigned char* packed, size_t packed_capacity, size_t* packed_size,
                           size_t* stream_end, const keldo_pack_options* options, keldo_file* at_fault)
{
    const Buffer first = buffer(original, original_size);
    const Buffer second = buffer(decoded, decoded_size);
    const Buffer output = buffer(packed, packed_capacity);
    if (packed_size == nullptr ||
        !results_apart(std::array{first, second, output},
                       std::array{result(packed_size), result(stream_end), result(at_fault)})) {
        return KELDO_INVALID_ARGUMENT;
    }
    // Read once, before any result is written.
    const keldo_pack_options chosen = options != nullptr ? *options : DEFAULT_OPTIONS;
    const bool known = chosen.size == sizeof(keldo_pack_options) && (chosen.flags & ~KELDO_PACK_SAME_SIZE) == 0;
    keldo::PackResult packing{keldo::Status::invalid_argument, 0, keldo::PackInput::neither};
    if (known && valid(first) && valid(second) && valid(output) && !overlap(output, first) &&
        !overlap(output, second)) {
        PermilleProgress to{chosen.progress, chosen.context};
        const keldo::ParseProgress parse_progress{chosen.progress != nullptr ? report_permille : nullptr, &to};
        packing = keldo::pack_file(keldo::check_original({original, original_size}), {decoded, decoded_size},
                                   {packed, packed_capacity}, parse_progress,
                                   (chosen.flags & KELDO_PACK_SAME_SIZE) != 0, chosen.threads);
    }
    *packed_size = packing.size;
    if (stream_end != nullptr) {
        *stream_end = packing.stream_end;
    }
    if (at_fault != nullptr) {
        *at_fault = c_file(packing.fault);
    }
    return c_status(packing.status);
}

size_t keldo_pack_report(char* text, size_t capacity, size_t decoded_size, size_t packed_size, size_t original_size)
{
    return write_report(text, capacity, [=] { return keldo::pack_report(decoded_size, packed_size, original_size); });
}

size_t keldo_same_size_report(char* text, size_t capacity, size_t decoded_size, size_t stream_end, size_t original_size)
{
    return write_report(text, capacity, [=] {
        return stream_end <= original_size ? keldo::same_size_report(decoded_size, stream_end, original_size)
                                           : keldo::larger_than_original_line(stream_end, original_size);
    });
}

const char* keldo_status_message(keldo_status status)
{
    // A C value is its row of the table; any other is unknown.
    const bool known = status >= KELDO_OK && static_cast<std::size_t>(status) < C_STATUSES.size();
    // The core's messages are NUL-terminated string literals, "Unknown status" among them.
    return keldo::status_message(known ? C_STATUSES[static_cast<std::size_t>(status)].status : Status{-1}).data();
}

// Kept for compatibility: the calls of release 1.0 over keldo_pack_ex.

keldo_status keldo_pack(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                        size_t decoded_size, unsigned char* packed, size_t packed_capacity, size_t* packed_size)
{
    return keldo_pack_ex(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size, nullptr,
                         nullptr, nullptr);
}

keldo_status keldo_pack_with_progress(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                      size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                      size_t* packed_size, void (*progress)(void* context, unsigned permille),
                                      void* context)
{
    return keldo_pack_with_threads(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                                   0, progress, context, nullptr, 1);
}

keldo_status keldo_pack_with_options(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                     size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                     size_t* packed_size, unsigned options,
                                     void (*progress)(void* context, unsigned permille), void* context)
{
    return keldo_pack_with_threads(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size,
                                   options, progress, context, nullptr, 1);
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
    const keldo_pack_options chosen{sizeof(keldo_pack_options), options, threads, progress, context};
    return keldo_pack_ex(original, original_size, decoded, decoded_size, packed, packed_capacity, packed_size, nullptr,
                         &chosen, at_fault);
}

} // extern "C"
