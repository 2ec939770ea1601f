// SPDX-License-Identifier: MIT
#pragma once

#include "parse_progress.hpp"
#include "status.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace keldo {

// The `threads` of a pack that uses as many as the processors it may run on.
inline constexpr unsigned MACHINE_THREADS = 0;

// Which of a pack's two files a status is about: "File too small" and "File too big" can be either's.
enum class PackInput {
    neither,  // ok, or a failure of the work itself (memory, self-check, arguments)
    original, // the compressed executable whose leading region is kept
    decoded,  // the decoded executable to pack, or the stream made of it being too long
};

struct PackResult {
    Status status;
    std::size_t size; // bytes of the new compressed executable at the start of `packed` (0 on failure)
    PackInput fault;  // the file `status` is about
    // The leading region and the stream, the result without its padding: on ok, and on
    // packed_larger_than_original the length the stream needed (0 otherwise).
    std::size_t stream_end = 0;
};

// An original that decodes cleanly, or the reason it does not: the one way to pack_file, so that no
// caller can pack behind a file it has not checked, and a caller that reads its files one at a time
// can name the original's fault before it opens the decoded file.
class CheckedOriginal {
public:
    Status status() const noexcept { return status_; }
    std::span<const std::uint8_t> bytes() const noexcept { return bytes_; }

private:
    friend CheckedOriginal check_original(std::span<const std::uint8_t> original) noexcept;
    CheckedOriginal(Status status, std::span<const std::uint8_t> bytes) noexcept : status_{status}, bytes_{bytes} {}
    Status status_;
    std::span<const std::uint8_t> bytes_;
};

// Checks `original` whole, as decode_file does; the result refers to `original`, which must outlive it.
CheckedOriginal check_original(std::span<const std::uint8_t> original) noexcept;

// Builds a new compressed executable in `packed`: the STREAM_OFFSET bytes that begin `original`, then
// the shortest stream that expands to `decoded` (8 to 16,777,216 bytes, beginning with "PS-"), once
// that stream is proven to expand back to it; refused with the original at fault when its check
// failed. The result is at most 1,048,576 bytes and fits `packed`, or the status is packed_too_big.
// With `same_size` the result is exactly as long as `original`, the stream followed by zero bytes, or
// packed_larger_than_original when the stream does not fit in it, a stream then made whole to tell
// by how much. Never reads or writes outside the spans, and never throws; needs about 70 MB of
// working memory for the largest `decoded`, and about 2 MB more for each thread beyond the first.
// `progress` hears how much of `decoded` is parsed, on the calling thread. The work is shared by
// `threads` threads, the calling one among them (see pack_threads: MACHINE_THREADS is as many as the
// processors it may run on); the result is the same bytes on any number.
PackResult pack_file(const CheckedOriginal& original, std::span<const std::uint8_t> decoded,
                     std::span<std::uint8_t> packed, ParseProgress progress = {}, bool same_size = false,
                     unsigned threads = 1) noexcept;

} // namespace keldo
