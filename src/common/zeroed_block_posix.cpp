// SPDX-License-Identifier: MIT
#include "zeroed_block.hpp"

#include <cstdint>

#include <sys/mman.h>

namespace keldo {
namespace {

#if defined(MADV_HUGEPAGE)
// The huge page of x86-64 and of arm64 with 4 KiB pages: a block from this size on is mapped on
// whole ones, so that the first touch of each brings in 2 MiB at once rather than 512 small pages,
// each a fault of its own (some 3.5 µs apiece on a virtual machine).
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
// Below this the small pages' faults cost less than zeroing a whole huge page (about 0.3 ms here);
// a compressed executable of 700 KB, read whole, is already faster on one.
constexpr std::size_t HUGE_PAGE_FROM = HUGE_PAGE / 8;
#endif

std::uint8_t* map(std::size_t length) noexcept
{
    void* const bytes = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return bytes == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(bytes);
}

#if defined(MADV_HUGEPAGE)
bool on_huge_page(const std::uint8_t* bytes) noexcept
{
    return reinterpret_cast<std::uintptr_t>(bytes) % HUGE_PAGE == 0;
}

// `length` (whole huge pages) on a huge page's boundary, or null. Linux from 6.7 on puts a mapping of
// whole huge pages on such a boundary by itself; elsewhere one page more is mapped and what lies
// beyond the boundaries handed back.
std::uint8_t* map_huge_pages(std::size_t length) noexcept
{
    std::uint8_t* bytes = map(length);
    if (bytes == nullptr || on_huge_page(bytes)) {
        return bytes;
    }
    munmap(bytes, length);
    bytes = map(length + HUGE_PAGE);
    if (bytes == nullptr) {
        return nullptr;
    }
    const std::size_t head = (HUGE_PAGE - reinterpret_cast<std::uintptr_t>(bytes) % HUGE_PAGE) % HUGE_PAGE;
    if (head != 0) {
        munmap(bytes, head);
    }
    munmap(bytes + head + length, HUGE_PAGE - head);
    return bytes + head;
}
#endif

} // namespace

ZeroedBlock ZeroedBlock::allocate(std::size_t byte_count) noexcept
{
#if defined(MADV_HUGEPAGE)
    if (byte_count >= HUGE_PAGE_FROM) {
        const std::size_t length = (byte_count + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        if (std::uint8_t* const bytes = map_huge_pages(length)) {
            // Refused where the system has no huge pages or turned them off: the small ones then serve.
            madvise(bytes, length, MADV_HUGEPAGE);
            return {bytes, length};
        }
        // Within a tight limit on the address space (ulimit -v) the rounding may be what does not fit.
    }
#endif
    return {map(byte_count), byte_count};
}

void ZeroedBlock::release() noexcept
{
    if (bytes_ != nullptr) {
        munmap(bytes_, length_);
    }
}

} // namespace keldo
