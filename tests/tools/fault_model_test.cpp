/*
 * Drives FaultyDirection with characters and hand-made times, then compares what comes out with
 * the input and the line's own counts. The pass helpers push a whole string through at time zero,
 * where an unpaced, undelayed line gives up everything at once, so those tests look at the faults
 * alone. Later tests call accept and release with chosen instants to check pacing, delay and
 * order. Because the random choices are seeded, the ranges set around expected counts give the
 * same verdict on each run.
 */
#include "tests/tools/fault_relay/fault_model.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/random_bytes.h"

namespace tarnel::tools {
namespace {

using std::chrono::milliseconds;

// Everything through an unpaced line at one instant.
std::string pass(FaultyDirection& line, const std::string& bytes) {
    for (unsigned char c : bytes) {
        line.accept(c, Nanoseconds(0));
    }
    std::string out;
    line.release(Nanoseconds(0), out);
    return out;
}

// Builds a new line for each call, so the random sequence starts over and equal arguments must
// give equal output.
std::string pass(const FaultRates& rates, const std::string& bytes, std::uint64_t seed = 1,
                 std::uint64_t stream = 0) {
    FaultyDirection line(rates, {}, seed, stream);
    return pass(line, bytes);
}

TEST(FaultyDirection, WithoutFaultsEveryCharacterPassesUnchanged) {
    std::string bytes = random_bytes(100000, 5);
    FaultyDirection line({}, {}, 1, 0);
    EXPECT_EQ(pass(line, bytes), bytes);
    EXPECT_EQ(line.counts().in, bytes.size());
    EXPECT_EQ(line.counts().out, bytes.size());
    EXPECT_EQ(line.counts().corrupted + line.counts().dropped + line.counts().duplicated, 0u);
}

TEST(FaultyDirection, CountsThePacketMarksThatEnter) {
    // A drop rate of 1 loses every character, since the draw is below 1, yet the marks are counted
    // on entry. 0x81 is not a mark: all eight bits are compared, which leaves three.
    FaultyDirection line({.drop = 1}, {}, 1, 0);
    pass(line,
         "\x01"
         "ab\x01"
         "c\x81\x01");
    EXPECT_EQ(line.counts().marks, 3u);
}

TEST(FaultyDirection, CorruptionChangesTheCountedCharactersOnly) {
    std::string bytes = random_bytes(100000, 6);
    FaultyDirection line({.corrupt = 0.05}, {}, 9, 0);
    std::string out = pass(line, bytes);
    ASSERT_EQ(out.size(), bytes.size());
    std::size_t differences = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The flip is never zero, so a corrupted character always differs from its original and
        // the differences must match the count exactly.
        differences += out[i] != bytes[i];
    }
    EXPECT_EQ(differences, line.counts().corrupted);
    // 5000 expected; the binomial spread is about 70.
    EXPECT_GT(differences, 4500u);
    EXPECT_LT(differences, 5500u);
}

TEST(FaultyDirection, DropsAndDuplicatesChangeTheLengthByTheirCounts) {
    std::string bytes(100000, 'x');
    // About 2000 of the 100000 are dropped. A dropped character is never doubled, so duplicates
    // come from the remaining 98000, about 2940.
    FaultyDirection line({.drop = 0.02, .dup = 0.03}, {}, 4, 0);
    std::string out = pass(line, bytes);
    const FaultCounts& counts = line.counts();
    EXPECT_EQ(out.size(), bytes.size() - counts.dropped + counts.duplicated);
    EXPECT_EQ(counts.out, out.size());
    EXPECT_GT(counts.dropped, 1500u);
    EXPECT_LT(counts.dropped, 2500u);
    EXPECT_GT(counts.duplicated, 2500u);
    EXPECT_LT(counts.duplicated, 3500u);
}

TEST(FaultyDirection, DroppedCharactersLeaveTheRestInOrder) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += std::to_string(i) + ",";
    }
    std::string out = pass({.drop = 0.01}, bytes);
    // Checks that the output is a subsequence of the input: each character is looked for only
    // after the previous match. Taking the earliest match is enough, as it leaves the most input
    // for the rest.
    std::size_t at = 0;
    for (char c : out) {
        at = bytes.find(c, at);
        ASSERT_NE(at, std::string::npos);
        ++at;
    }
}

TEST(FaultyDirection, SameSeedSameFaultsOtherSeedOrDirectionOthers) {
    FaultRates rates{.corrupt = 0.01, .drop = 0.01, .dup = 0.01};
    std::string bytes = random_bytes(20000, 7);
    std::string first = pass(rates, bytes, 11, 0);
    EXPECT_EQ(pass(rates, bytes, 11, 0), first);
    EXPECT_NE(pass(rates, bytes, 12, 0), first);
    EXPECT_NE(pass(rates, bytes, 11, 1), first);
}

TEST(FaultyDirection, FaultsFallOnTheSamePositionsWhateverTheCharacters) {
    FaultRates rates{.corrupt = 0.02};
    std::string as = pass(rates, std::string(10000, 'a'));
    std::string bs = pass(rates, std::string(10000, 'b'));
    for (std::size_t i = 0; i < as.size(); ++i) {
        // Compares where the changes fall, not the changed values, which differ between the two
        // inputs.
        ASSERT_EQ(as[i] != 'a', bs[i] != 'b') << "at " << i;
    }
}

TEST(FaultyDirection, PacedLineReleasesOneCharacterPerCharacterTime) {
    FaultyDirection line({}, {.character_time = milliseconds(1)}, 1, 0);
    for (char c : std::string("0123456789")) {
        line.accept(static_cast<unsigned char>(c), Nanoseconds(0));
    }
    std::string out;
    // All ten enter at 0, so they leave at 1, 2, up to 10 ms. The one due at exactly 5 ms is
    // included.
    line.release(milliseconds(5), out);
    EXPECT_EQ(out, "01234");
    EXPECT_EQ(line.next_release(), milliseconds(6));
    line.release(milliseconds(10), out);
    EXPECT_EQ(out, "0123456789");
    EXPECT_EQ(line.next_release(), std::nullopt);

    // After the line has been idle, a character takes one character time again.
    line.accept('x', milliseconds(100));
    // The last release was at 10 ms, so the later arrival time counts: 100 + 1 = 101 ms.
    EXPECT_EQ(line.next_release(), milliseconds(101));
}

TEST(FaultyDirection, DelayedCharacterHoldsUpThoseBehindIt) {
    // About 300 of the 1000 draw the delay themselves. Those merely stuck behind a delayed
    // character are not counted as delayed.
    FaultyDirection line({.delay = 0.3}, {.delay = milliseconds(50)}, 3, 0);
    for (int i = 0; i < 1000; ++i) {
        line.accept('x', milliseconds(i));
    }
    EXPECT_GT(line.counts().delayed, 200u);
    EXPECT_LT(line.counts().delayed, 400u);
    // Release times never go back: the line keeps its order.
    std::string out;
    Nanoseconds previous{0};
    // Releasing at exactly the next due time takes at least the front character, so the loop ends
    // once the queue is empty.
    while (std::optional<Nanoseconds> next = line.next_release()) {
        ASSERT_GE(*next, previous);
        previous = *next;
        line.release(*next, out);
    }
    EXPECT_EQ(out.size(), 1000u);
}

TEST(FaultyDirection, DelayAloneMakesEveryCharacterLate) {
    // The delay rate is left at its default of 1, so both characters are held: 0 + 20 and 5 + 20
    // ms.
    FaultyDirection line({}, {.delay = milliseconds(20)}, 1, 0);
    line.accept('a', milliseconds(0));
    line.accept('b', milliseconds(5));
    std::string out;
    line.release(milliseconds(19), out);
    EXPECT_EQ(out, "");
    line.release(milliseconds(20), out);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(line.next_release(), milliseconds(25));
    EXPECT_EQ(line.counts().delayed, 2u);
}

TEST(FaultyDirection, ReleaseAllIgnoresTheTimes) {
    FaultyDirection line({}, {.delay = milliseconds(1000), .character_time = milliseconds(1)}, 1,
                         0);
    line.accept('a', Nanoseconds(0));
    line.accept('b', Nanoseconds(0));
    std::string out;
    // The two would be due at 1001 and 1002 ms.
    line.release_all(out);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(line.counts().out, 2u);
    EXPECT_EQ(line.queued(), 0u);
}

TEST(CharacterTime, TenBitTimesPerCharacter) {
    // The division drops the fraction: 10^10 / 9600 is 1041666.67 ns.
    EXPECT_EQ(character_time_at(9600), Nanoseconds(1'041'666));
    EXPECT_EQ(character_time_at(115200), Nanoseconds(86'805));
}

}  // namespace
}  // namespace tarnel::tools
