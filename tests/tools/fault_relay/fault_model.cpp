/*
 * Decides the fate of each character on entry and turns it into zero, one or two queue entries
 * with fixed release times. Releasing later only compares those times with the caller's clock, so
 * no random choice depends on when release is called.
 */
#include "tests/tools/fault_relay/fault_model.h"

#include <algorithm>

namespace tarnel::tools {

namespace {

constexpr unsigned char packet_mark = 0x01;

}  // namespace

// A baud of zero or less gives zero, which means an unpaced line.
Nanoseconds character_time_at(long baud) {
    // A start bit, eight data bits and a stop bit.
    return baud > 0 ? Nanoseconds(10'000'000'000LL / baud) : Nanoseconds(0);
}

std::uint64_t FaultRandom::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly. The largest result is 1 - 2^-53, so a rate
// of 1 always hits and a rate of 0 never does.
double FaultRandom::fraction() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

FaultyDirection::FaultyDirection(const FaultRates& rates, const LineTiming& timing,
                                 std::uint64_t seed, std::uint64_t stream)
    : rates_(rates), timing_(timing), random_(seed ^ (stream * 0xd1b54a32d192ed03ULL)) {}

void FaultyDirection::accept(unsigned char character, Nanoseconds now) {
    // Every character takes the same draws, so what happens to one character never shifts
    // the choices for the characters after it.
    bool drop = random_.fraction() < rates_.drop;
    bool corrupt = random_.fraction() < rates_.corrupt;
    // The remainder is 0 to 254, so the flip is 1 to 255 and always changes the character.
    auto flip = static_cast<unsigned char>(1 + random_.next() % 255);
    bool dup = random_.fraction() < rates_.dup;
    // The draw stands first so that it is taken even when the delay time is zero.
    bool delay = random_.fraction() < rates_.delay && timing_.delay.count() > 0;

    ++counts_.in;
    counts_.marks += character == packet_mark;
    if (drop) {
        ++counts_.dropped;
        return;
    }
    if (corrupt) {
        character ^= flip;
        ++counts_.corrupted;
    }
    Nanoseconds ready = now;
    if (delay) {
        ready += timing_.delay;
        ++counts_.delayed;
    }
    // With a character time of 1 ms and the last release at 4 ms, a character ready at 2 ms leaves
    // at 5 ms and its duplicate at 6.
    enqueue(character, ready);
    if (dup) {
        enqueue(character, ready);
        ++counts_.duplicated;
    }
}

void FaultyDirection::enqueue(unsigned char character, Nanoseconds ready) {
    // A line keeps its order: a character held back holds back those behind it.
    last_release_ = std::max(ready, last_release_) + timing_.character_time;
    queue_.push_back({last_release_, character});
}

void FaultyDirection::release(Nanoseconds now, std::string& out) {
    // Release times never decrease along the queue, so the first one still in the future ends the
    // search.
    while (!queue_.empty() && queue_.front().release <= now) {
        out += static_cast<char>(queue_.front().character);
        queue_.pop_front();
        ++counts_.out;
    }
}

void FaultyDirection::release_all(std::string& out) {
    counts_.out += queue_.size();
    for (const Queued& queued : queue_) {
        out += static_cast<char>(queued.character);
    }
    queue_.clear();
}

std::optional<Nanoseconds> FaultyDirection::next_release() const {
    if (queue_.empty()) {
        return std::nullopt;
    }
    return queue_.front().release;
}

}  // namespace tarnel::tools
