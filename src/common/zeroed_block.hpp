// SPDX-License-Identifier: MIT
#pragma once

// Every layer's large blocks of zero bytes (a file read whole, a result, a check's output), taken from
// the system in the pages that serve them fastest: mapped where there is mmap, else from calloc.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace keldo {

class ZeroedBlock {
public:
    ZeroedBlock() noexcept = default;
    ZeroedBlock(ZeroedBlock&& other) noexcept
        : bytes_{std::exchange(other.bytes_, nullptr)}, length_{std::exchange(other.length_, 0)}
    {
    }
    ZeroedBlock& operator=(ZeroedBlock&& other) noexcept
    {
        std::swap(bytes_, other.bytes_);
        std::swap(length_, other.length_);
        return *this;
    }
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;
    ~ZeroedBlock() { release(); }

    // `byte_count` (more than 0) zero bytes, or an empty block if the system cannot supply them. The
    // pages are left untouched until used; where the system offers pages larger than its smallest
    // (Linux's transparent huge pages), a large block asks for them, so that each first touch brings
    // in one of those.
    static ZeroedBlock allocate(std::size_t byte_count) noexcept;

    std::uint8_t* get() const noexcept { return bytes_; }
    explicit operator bool() const noexcept { return bytes_ != nullptr; }

    // Leaves the bytes to the end of the process, which gives back all its memory at once: a process
    // about to end need not hand its largest blocks back one by one first.
    void keep_until_exit() noexcept
    {
        bytes_ = nullptr;
        length_ = 0;
    }

private:
    ZeroedBlock(std::uint8_t* bytes, std::size_t length) noexcept : bytes_{bytes}, length_{length} {}
    void release() noexcept;

    std::uint8_t* bytes_ = nullptr;
    std::size_t length_ = 0; // what the platform took, at least the bytes asked for
};

} // namespace keldo
