// SPDX-License-Identifier: MIT
#include "match_blocks.hpp"

#include <algorithm>
#include <new>

namespace keldo {

unsigned pack_threads(unsigned requested) noexcept
{
    return std::min(requested == 0 ? machine_threads() : requested, MAX_THREADS);
}

// A thread finds a block without the last matches of the one before, which may not be found yet,
// taking likely_match_before for them: the caller sets it right with rechain_longest_matches once it
// has them, in order, so that every block is what the chain from the first block gives, whichever
// thread found it and when. A block that nobody has claimed when the caller needs it, the caller
// finds itself, with the hint.
MatchBlocks::MatchBlocks(std::span<const std::uint8_t> data, unsigned threads, FoundAhead ahead)
    : data_(data), ahead_(ahead), block_count_((data.size() + MATCH_BLOCK_SIZE - 1) / MATCH_BLOCK_SIZE)
{
    // No more threads than blocks, the caller's among them.
    std::size_t helpers =
        std::min<std::size_t>(pack_threads(threads), block_count_) - std::min<std::size_t>(block_count_, 1);
    // The slots come first, so that memory too short for the threads' is left to the caller alone.
    try {
        make_slots(std::min(block_count_, 1 + BLOCKS_PER_THREAD * helpers));
    } catch (const std::bad_alloc&) {
        helpers = 0;
        make_slots(1);
    }
    if (helpers != 0) {
        threads_.start(helpers, [this] { find_ahead(); });
    }
}

// Before any thread starts.
void MatchBlocks::make_slots(std::size_t count)
{
    slots_.assign(std::max<std::size_t>(count, 1),
                  std::vector<PositionMatches>(std::min(data_.size(), MATCH_BLOCK_SIZE)));
    found_with_.resize(slots_.size());
    orders_.resize(slots_.size());
    done_.assign(slots_.size(), {});
}

MatchBlocks::~MatchBlocks() { stop(); }

void MatchBlocks::stop() noexcept
{
    {
        const std::lock_guard lock{mutex_};
        stop_ = true;
    }
    claimable_.notify_all();
    threads_.join();
}

std::span<PositionMatches> MatchBlocks::slot_of(std::size_t block)
{
    const std::size_t first = block * MATCH_BLOCK_SIZE;
    return std::span{slots_[block % slots_.size()]}.first(std::min(MATCH_BLOCK_SIZE, data_.size() - first));
}

MatchBlock MatchBlocks::next()
{
    const std::size_t block = next_++;
    const std::span<PositionMatches> matches = slot_of(block);
    bool found_ahead = false;
    {
        std::unique_lock lock{mutex_};
        // The caller is done with one more block: one more may be claimed, by one thread.
        released_ = block;
        claimable_.notify_one();
        for (;;) {
            if (unclaimed_ == block) {
                ++unclaimed_;
                break;
            }
            if (const Done& done = done_[block % slots_.size()]; done.block == block + 1) {
                found_ahead = done.found;
                break;
            }
            // While a thread finds this block, the caller finds one further on rather than wait.
            if (claimable()) {
                find_claimed(lock, unclaimed_++);
            } else {
                finished_.wait(lock);
            }
        }
    }
    const std::size_t first = block * MATCH_BLOCK_SIZE;
    std::size_t found_again = 0;
    try {
        if (found_ahead) {
            const std::size_t slot = block % slots_.size();
            found_again = rechain_longest_matches(data_, first, matches, last_, found_with_[slot], &orders_[slot]);
        } else {
            find_longest_matches(data_, first, matches, last_);
        }
    } catch (const std::bad_alloc&) {
        // Memory too short for the threads beside the caller may do for the caller alone: they end,
        // which frees what they hold, their slots are given up with the blocks found ahead in them,
        // and the caller finds this block again, whole (a block set right in part is no longer one
        // found with what it was found with), and every block after it, as it would alone.
        if (threads_.size() == 0 && slots_.size() == 1) {
            throw;
        }
        stop();
        slots_.resize(1);
        found_with_.resize(1);
        orders_.resize(1);
        done_.assign(1, {});
        unclaimed_ = next_;
        found_ahead = false;
        find_longest_matches(data_, first, slot_of(block), last_);
    }
    last_ = slot_of(block).back();
    return {slot_of(block), found_ahead, found_again, block % slots_.size()};
}

bool MatchBlocks::claimable() const
{
    return !stop_ && unclaimed_ < block_count_ && unclaimed_ < released_ + slots_.size();
}

bool MatchBlocks::find_claimed(std::unique_lock<std::mutex>& lock, std::size_t block)
{
    lock.unlock();
    const std::size_t slot = block % slots_.size();
    bool found = true;
    try {
        const std::size_t first = block * MATCH_BLOCK_SIZE;
        found_with_[slot] = likely_match_before(data_, first);
        find_longest_matches(data_, first, slot_of(block), found_with_[slot], &orders_[slot]);
        if (ahead_.work != nullptr) {
            ahead_.work(ahead_.context, slot, block, slot_of(block));
        }
    } catch (const std::bad_alloc&) {
        found = false;
    }
    lock.lock();
    done_[slot] = {block + 1, found};
    stop_ = stop_ || !found;
    finished_.notify_one(); // the caller alone waits for it
    return found;
}

void MatchBlocks::find_ahead()
{
    std::unique_lock lock{mutex_};
    for (;;) {
        claimable_.wait(lock, [&] { return stop_ || claimable(); });
        if (stop_ || !find_claimed(lock, unclaimed_++)) {
            return;
        }
    }
}

} // namespace keldo
