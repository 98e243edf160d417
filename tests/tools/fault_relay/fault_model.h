// What the faulty line does to one direction of traffic, apart from any I/O and any clock:
// each character is dropped, changed, doubled or held back by a seeded random choice, and
// queued with the time at which it leaves the line. The same seed and the same characters give
// the same result whatever the timing.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace tarnel::tools {

using Nanoseconds = std::chrono::nanoseconds;

struct FaultRates {
    double corrupt = 0;  // the character is changed (XOR with a random non-zero byte)
    double drop = 0;     // the character is lost
    double dup = 0;      // the character arrives twice
    double delay = 1;    // the character is held back by `delay`, and everything behind it
};

struct LineTiming {
    Nanoseconds delay{0};
    // The time one character takes on the line (10 bit times); zero for an unpaced line.
    Nanoseconds character_time{0};
};

Nanoseconds character_time_at(long baud);

struct FaultCounts {
    std::uint64_t in = 0;
    std::uint64_t out = 0;
    std::uint64_t corrupted = 0;
    std::uint64_t dropped = 0;
    std::uint64_t duplicated = 0;
    std::uint64_t delayed = 0;
    // Characters that entered as the packet mark (SOH): on a clean line, the packets sent.
    std::uint64_t marks = 0;
    bool operator==(const FaultCounts&) const = default;
};

// splitmix64: small, fast, and the same on every machine.
class FaultRandom {
  public:
    explicit FaultRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double fraction();

  private:
    std::uint64_t state_;
};

class FaultyDirection {
  public:
    // `stream` tells the two directions of one line apart, so they do not draw alike.
    FaultyDirection(const FaultRates& rates, const LineTiming& timing, std::uint64_t seed,
                    std::uint64_t stream);

    // Takes one character that entered the line at `now`.
    void accept(unsigned char character, Nanoseconds now);
    // Appends the characters whose time has come.
    void release(Nanoseconds now, std::string& out);
    // Appends every queued character, whatever its time.
    void release_all(std::string& out);
    std::optional<Nanoseconds> next_release() const;
    std::size_t queued() const { return queue_.size(); }
    const FaultCounts& counts() const { return counts_; }

  private:
    struct Queued {
        Nanoseconds release;
        unsigned char character;
    };
    void enqueue(unsigned char character, Nanoseconds ready);

    FaultRates rates_;
    LineTiming timing_;
    FaultRandom random_;
    std::deque<Queued> queue_;
    Nanoseconds last_release_{0};
    FaultCounts counts_;
};

}  // namespace tarnel::tools
