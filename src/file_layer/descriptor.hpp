// SPDX-License-Identifier: MIT
#pragma once

// A POSIX file descriptor that is closed when it goes out of scope.

#include <utility>

#include <unistd.h>

namespace keldo::file_system {

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) noexcept : descriptor_{descriptor} {}
    Descriptor(Descriptor&& other) noexcept : descriptor_{std::exchange(other.descriptor_, -1)} {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    int get() const noexcept { return descriptor_; }
    explicit operator bool() const noexcept { return descriptor_ >= 0; }
    bool close() noexcept { return ::close(std::exchange(descriptor_, -1)) == 0; }
    // Hands the descriptor over to another owner (a stream, say), which closes it.
    void release() noexcept { descriptor_ = -1; }

private:
    int descriptor_;
};

} // namespace keldo::file_system
