// SPDX-License-Identifier: MIT
#pragma once

#include "longest_matches.hpp"
#include "segment_order.hpp"
#include "worker_threads.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace keldo {

// The most threads a pack uses, whatever it is asked. Each needs about 2 MB, and the pack keeps the
// order of its blocks: more threads gain little, and on a busy machine lose, when the thread that
// holds the next block waits for a processor.
inline constexpr unsigned MAX_THREADS = 8;

// How many threads a pack asked for `requested` uses: 0 is as many as the processors it may run on, and
// none is more than MAX_THREADS.
unsigned pack_threads(unsigned requested) noexcept;

// Blocks in flight per thread beside the caller: one being found, and some found and waiting for the
// caller, so that a thread the system holds back for a while does not hold back the others.
inline constexpr std::size_t BLOCKS_PER_THREAD = 3;

// The most blocks a MatchBlocks holds at once, each in a slot of its own.
inline constexpr std::size_t MAX_SLOTS = 1 + BLOCKS_PER_THREAD * (MAX_THREADS - 1);

// Work that a thread finding a block ahead of the caller does on it at once, with the matches as
// found before the previous block's last matches are known (a stand-in taking their place):
// `work(context, slot, block, found)`, `slot` being below MAX_SLOTS and the block's own until the
// caller has taken it with next() and asked for the next. It must not throw, and runs on any of the
// threads, the caller's too, but on each block once at most.
struct FoundAhead {
    void (*work)(void* context, std::size_t slot, std::size_t block, std::span<const PositionMatches> found) = nullptr;
    void* context = nullptr;
};

// The matches of one block, as MatchBlocks::next gives them.
struct MatchBlock {
    std::span<const PositionMatches> matches;
    // Whether the block was found ahead, and its FoundAhead work done, and if so how many of its
    // positions from the first were found again since: the work saw all the others as they are.
    bool found_ahead = false;
    std::size_t found_again = 0;
    std::size_t slot = 0; // the one its FoundAhead work was given
};

// The longest matches at every position of `data`, a block of MATCH_BLOCK_SIZE positions at a time
// in order, exactly as find_longest_matches gives them when each block is given the last matches
// of the one before: on the calling thread alone, or with `threads` (see pack_threads) above 1 on
// that many threads in all, the others finding the blocks ahead while the caller uses each. They
// find at most a few blocks each ahead of the one the caller holds, so that memory stays bounded
// however fast they are. The data must outlive this.
class MatchBlocks {
public:
    MatchBlocks(std::span<const std::uint8_t> data, unsigned threads, FoundAhead ahead = {});
    MatchBlocks(const MatchBlocks&) = delete;
    MatchBlocks& operator=(const MatchBlocks&) = delete;
    ~MatchBlocks();

    // The matches of the next block, valid until the next call; the first call gives those of
    // position 0 on. Throws std::bad_alloc where memory runs out for the calling thread alone. A
    // thread beside it that runs out gives its block back, and all stop finding more; where the
    // caller runs out, they end first, their slots are freed, and it tries again alone: memory short
    // of what the threads need costs only the time they would have saved.
    MatchBlock next();

private:
    // Ends the threads beside the caller, once each is done with its block.
    void stop() noexcept;
    // Makes `count` slots, at least one.
    void make_slots(std::size_t count);
    std::span<PositionMatches> slot_of(std::size_t block);
    // Under `mutex_`: whether a block may be claimed, within the blocks that may be in flight.
    bool claimable() const;
    // Finds `block`, claimed under `lock`, without it, and says under it again whether it could.
    bool find_claimed(std::unique_lock<std::mutex>& lock, std::size_t block);
    // What each thread beside the caller runs.
    void find_ahead();

    std::span<const std::uint8_t> data_;
    FoundAhead ahead_;
    std::size_t block_count_;
    std::vector<std::vector<PositionMatches>> slots_; // block b in slot b % slots_.size()
    // What each slot's block was found ahead with: the match taken for the one before its first
    // position, and the suffix order, for setting it right without sorting.
    std::vector<PositionMatches> found_with_;
    std::vector<SegmentOrder> orders_;
    std::size_t next_ = 0; // the block the caller gets next
    PositionMatches last_; // the last matches of the block before it

    // Shared with the threads, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable claimable_; // for the threads: a block to find, or stop
    std::condition_variable finished_;  // for the caller: a block found, or a failure
    std::size_t unclaimed_ = 0;         // the first block nobody is finding yet
    std::size_t released_ = 0;          // the caller is done with the blocks before this one
    struct Done {
        std::size_t block = 0; // 1 + the last block claimed in the slot that its thread is done with
        bool found = false;    // or else given back, for want of memory
    };
    std::vector<Done> done_;
    bool stop_ = false; // set when this ends, or when memory runs short

    WorkerThreads threads_;
};

} // namespace keldo
