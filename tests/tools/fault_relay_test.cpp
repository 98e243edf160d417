// The real fault_relay between two pseudo-terminals that the test holds, as the programs under
// test would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/support/pty_session_relay.h"
#include "tests/tools/fault_relay/fault_model.h"
#include "tests/tools/random_bytes.h"

namespace tarnel::test {
namespace {

using namespace std::chrono_literals;

// A program's end of the line: the slave path opened as a serial device would be.
PtyStream line_end(const std::string& path) {
    // Without O_NOCTTY the opened slave could become the controlling terminal of the test process.
    return PtyStream(UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)));
}

// Sends both ways at once, reading both ends as it goes: the relay and the ptys hold only so
// much, and a sender meets back-pressure as on a real line.
::testing::AssertionResult exchange(PtyStream& a, const std::string& a_bytes, PtyStream& b,
                                    const std::string& b_bytes) {
    // Small pieces let both directions take turns. One large send could fill the line while nobody
    // reads the far end, and then neither side would get on.
    constexpr std::size_t chunk = 1024;
    // The longer text sets the number of rounds; the side that has run out goes on reading.
    for (std::size_t at = 0; at < std::max(a_bytes.size(), b_bytes.size()); at += chunk) {
        if (at < a_bytes.size() && !a.send(std::string_view(a_bytes).substr(at, chunk))) {
            return ::testing::AssertionFailure() << "A could not send at " << at;
        }
        if (at < b_bytes.size() && !b.send(std::string_view(b_bytes).substr(at, chunk))) {
            return ::testing::AssertionFailure() << "B could not send at " << at;
        }
        a.read_available();
        b.read_available();
    }
    return ::testing::AssertionSuccess();
}

// What the relay's model makes of `bytes` in one direction (0 is A to B).
std::string through_model(const tools::FaultRates& rates, std::uint64_t seed, int direction,
                          const std::string& bytes, RelayDirectionCounts& counts) {
    // The empty timing means no delay and no pacing, so the arrival time of 0 given below has no
    // influence. What remains are the faults drawn from the seed and the direction number, the
    // same two values the relay gives its own FaultyDirection.
    tools::FaultyDirection line(rates, {}, seed, static_cast<std::uint64_t>(direction));
    std::string out;
    for (unsigned char c : bytes) {
        line.accept(c, tools::Nanoseconds(0));
    }
    line.release_all(out);
    counts = line.counts();
    return out;
}

TEST(FaultRelay, WithoutFaultsCarriesBothDirectionsUnchanged) {
    FaultRelay relay({});
    PtyStream a = line_end(relay.a_path());
    PtyStream b = line_end(relay.b_path());
    std::string a_bytes = tools::random_bytes(100000, 1);
    std::string b_bytes = tools::random_bytes(70000, 2);
    ASSERT_TRUE(exchange(a, a_bytes, b, b_bytes));
    // exchange() reads only what is there at the moment, so the tail of either text may still be
    // on its way when it returns.
    ASSERT_TRUE(b.expect_bytes(a_bytes.size()));
    ASSERT_TRUE(a.expect_bytes(b_bytes.size()));
    EXPECT_EQ(b.output(), a_bytes);
    EXPECT_EQ(a.output(), b_bytes);

    std::optional<RelayReport> report = relay.stop();
    ASSERT_TRUE(report) << printable(relay.session().output());
    // 01h bytes occur in random data by themselves, so the expected number of marks is counted
    // from the bytes sent.
    auto marks = [](const std::string& bytes) {
        return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\x01'));
    };
    EXPECT_EQ(report->a_to_b, (RelayDirectionCounts{100000, 100000, 0, 0, 0, 0, marks(a_bytes)}));
    EXPECT_EQ(report->b_to_a, (RelayDirectionCounts{70000, 70000, 0, 0, 0, 0, marks(b_bytes)}));
}

// Runs the fault model in the test process and the real relay with the same rates and seed, then
// demands the same bytes and the same counts from both. A difference in the order or number of
// random draws would show up here.
TEST(FaultRelay, FaultsAreTheSeededOnesAndCounted) {
    // These rates have to agree with the texts passed on the next line, or the model and the relay
    // would damage different characters.
    tools::FaultRates rates{.corrupt = 0.01, .drop = 0.005, .dup = 0.005};
    FaultRelay relay({"--corrupt", "0.01", "--drop", "0.005", "--dup", "0.005", "--seed", "1234"});
    PtyStream a = line_end(relay.a_path());
    PtyStream b = line_end(relay.b_path());
    std::string a_bytes = tools::random_bytes(50000, 3);
    std::string b_bytes = tools::random_bytes(30000, 4);
    RelayDirectionCounts a_to_b;
    RelayDirectionCounts b_to_a;
    std::string at_b = through_model(rates, 1234, 0, a_bytes, a_to_b);
    std::string at_a = through_model(rates, 1234, 1, b_bytes, b_to_a);
    // If the seed happened to change nothing, the comparisons below would hold without testing any
    // fault.
    ASSERT_NE(at_b, a_bytes);

    ASSERT_TRUE(exchange(a, a_bytes, b, b_bytes));
    // The length to wait for is the model's, since dropped and duplicated characters make it
    // differ from the 50000 sent.
    ASSERT_TRUE(b.expect_bytes(at_b.size()));
    ASSERT_TRUE(a.expect_bytes(at_a.size()));
    std::optional<RelayReport> report = relay.stop();
    ASSERT_TRUE(report) << printable(relay.session().output());
    EXPECT_EQ(b.output(), at_b);
    EXPECT_EQ(a.output(), at_a);
    EXPECT_EQ(report->a_to_b, a_to_b);
    EXPECT_EQ(report->b_to_a, b_to_a);
    EXPECT_GT(a_to_b.corrupted, 0u);
    EXPECT_GT(a_to_b.dropped, 0u);
    EXPECT_GT(a_to_b.duplicated, 0u);
}

TEST(FaultRelay, PacedAndDelayedLineDeliversEverythingInOrder) {
    // At 115200 baud a direction carries 11520 characters a second, so 3000 of them need about a
    // quarter of a second. A delay rate of 0.01 holds up some 30 of them, and those behind must
    // wait rather than overtake.
    FaultRelay relay({"--baud", "115200", "--delay-ms", "5", "--delay", "0.01"});
    PtyStream a = line_end(relay.a_path());
    PtyStream b = line_end(relay.b_path());
    std::string bytes = tools::random_bytes(3000, 5);
    ASSERT_TRUE(a.send(bytes));
    ASSERT_TRUE(b.expect_bytes(bytes.size()));
    EXPECT_EQ(b.output(), bytes);
    std::optional<RelayReport> report = relay.stop();
    ASSERT_TRUE(report);
    EXPECT_GT(report->a_to_b.delayed, 0u);
}

TEST(FaultRelay, StopTakesWhatWasSentAndDeliversWhatTheLineHolds) {
    // B is a device the test holds, whose far end outlives the relay; a long delay keeps the
    // characters on the line until the relay is stopped.
    PtyLine line = open_pty_line();
    // 600000 ms are ten minutes: nothing can reach B by its own time during the test, so what
    // arrives there was released by the stop.
    FaultRelay relay({"--delay-ms", "600000", "--b", line.slave_path});
    PtyStream a = line_end(relay.a_path());
    ASSERT_TRUE(a.send("held"));
    std::optional<RelayReport> report = relay.stop();
    ASSERT_TRUE(report);
    // The count of marks is left out and so is zero; "held" contains no 01h.
    EXPECT_EQ(report->a_to_b, (RelayDirectionCounts{4, 4, 0, 0, 0, 4}));
    EXPECT_TRUE(line.far_end.expect("held"));
}

TEST(FaultRelay, AttachesToAGivenDeviceAndEndsWhenItCloses) {
    std::optional<PtyLine> line(open_pty_line());
    FaultRelay relay({"--a", line->slave_path});
    // For a device given by path the relay makes no pty of its own, so the path reported is the
    // one passed in.
    EXPECT_EQ(relay.a_path(), line->slave_path);
    PtyStream b = line_end(relay.b_path());
    ASSERT_TRUE(line->far_end.send("to b"));
    ASSERT_TRUE(b.expect("to b"));
    ASSERT_TRUE(b.send("to a"));
    ASSERT_TRUE(line->far_end.expect("to a"));

    // Destroying the line closes the test's side of endpoint A. The relay sees the hang-up in
    // ppoll, leaves its loop without a signal and still writes its counts.
    line.reset();
    EXPECT_EQ(relay.session().wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(relay.session().expect("a-to-b: 4 in, 4 out"));
}

TEST(FaultRelay, RefusesBadOptions) {
    // A rate is a fraction from 0 to 1, so 2 is a well-formed number that is out of range.
    PtySession relay({.argv = {build_program("fault_relay"), "--corrupt", "2"}});
    EXPECT_EQ(relay.wait_exit(), ExitStatus::exited_with(2));
    EXPECT_TRUE(relay.expect("bad value for --corrupt: 2"));
}

}  // namespace
}  // namespace tarnel::test
