// Two real programs on the two ends of a faulty line, faults in both directions from the first
// one: a batch of files goes each way with the CRC block check and the timer on, once for each
// seed, on a line that corrupts and drops characters and on one that doubles them and holds
// some back, within the time-out and beyond it. A file may arrive damaged or not at all only in a
// transfer that both sides show as "Failed"; a transfer shown as "Completed" delivered every
// file byte for byte.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_sessions.h"
#include "tests/support/pty_session_relay.h"

namespace tarnel::test {
namespace {

constexpr char prompt[] = "Tarnel-MS>";
struct LineKind {
    const char* name;
    std::vector<std::string> faults;  // the relay's options, each way
    int seeds;
};

// 0.5% of the characters changed, 0.2% lost.
const LineKind corrupting{"Corrupting", {"--corrupt", "0.005", "--drop", "0.002"}, 50};
// 0.4% of the characters doubled, 0.15% held back 0.7 s with all behind them (within the
// time-out), and 0.2% changed.
const LineKind doubling{
    "DoublingAndLate",
    {"--dup", "0.004", "--delay", "0.0015", "--delay-ms", "700", "--corrupt", "0.002"},
    20};
// The same, held back 1.5 s: a packet or its answer comes after the time-out, so once more
// after the retry. Most transfers fail on such a line; none may call a damaged file complete.
const LineKind late{
    "LaterThanTheTimeOut",
    {"--dup", "0.004", "--delay", "0.0015", "--delay-ms", "1500", "--corrupt", "0.002"},
    6};

struct LineCase {
    const LineKind* kind;
    int seed;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.kind->name << " seed " << c.seed;
}

std::vector<LineCase> cases_of(const LineKind& kind) {
    std::vector<LineCase> cases;
    for (int seed = 1; seed <= kind.seeds; ++seed) {
        cases.push_back({&kind, seed});
    }
    return cases;
}

// Every wait on this line is bounded by the timer, so a transfer always ends; this only stops
// a stalled one from holding the suite.
constexpr std::chrono::seconds transfer_limit{180};

// Both sides: the CRC, and the timer with the shortest time-out, so that a packet whose mark or
// end of line is lost costs a second or two instead of the 18 the Send-Init exchange settles.
const std::vector<std::string> line_settings = {
    "set block-check-type 3",
    "set timer on",
    "set send timeout 1",
};

struct TestFile {
    std::string name;
    std::string contents;
};

// A file of text lines, one of random bytes and one of runs for the repeat counts; `letter`
// begins every name, so that a side sends its own files by a wildcard. The sizes change with
// the seed, around record and packet boundaries. Each packet exchange risks a lost mark or end
// of line and with it a time-out, so the batch is small: the number of packets, not their
// size, is what the line tests.
std::vector<TestFile> batch_of(char letter, int seed) {
    std::mt19937_64 random(seed * 2 + (letter == 'A' ? 0 : 1));
    std::string text;
    for (int line = 0; text.size() < 400 + 50 * static_cast<std::size_t>(seed % 5); ++line) {
        text += "Line " + std::to_string(line) + " of a text, with a number " +
                std::to_string(random() % 100000) + "\r\n";
    }
    std::string binary;
    for (int i = 0; i < 200 + seed % 7 * 37; ++i) {
        binary += static_cast<char>(random() & 0xFF);
    }
    std::string runs;
    for (int c : {0x23, 0x7E, 0x00, 0x78, 0xFF, 0x20}) {
        runs += std::string(3 + random() % 100, static_cast<char>(c));
        runs += static_cast<char>(random() & 0xFF);
    }
    const std::string prefix(1, letter);
    return {
        {prefix + "TEXT.TXT", text}, {prefix + "DATA.BIN", binary}, {prefix + "RUNS.DAT", runs}};
}

enum class Outcome { none, completed, interrupted, failed };

const char* outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::completed:
            return "Completed";
        case Outcome::interrupted:
            return "Interrupted";
        case Outcome::failed:
            return "Failed";
        case Outcome::none:
            break;
    }
    return "no result";
}

// The last result word a transfer showed.
Outcome outcome_shown(std::string_view shown) {
    Outcome outcome = Outcome::none;
    std::size_t last = 0;
    for (Outcome candidate : {Outcome::completed, Outcome::interrupted, Outcome::failed}) {
        const std::size_t at = shown.rfind(outcome_name(candidate));
        if (at != std::string_view::npos && (outcome == Outcome::none || at > last)) {
            outcome = candidate;
            last = at;
        }
    }
    return outcome;
}

// One program with a directory of its own as drive A, on one end of the line.
class Station {
  public:
    Station(PtySession& session, std::filesystem::path directory)
        : session_(session), directory_(std::move(directory)) {}

    PtySession& session() { return session_; }
    const std::filesystem::path& directory() const { return directory_; }

    // Types a command; what it shows up to the next prompt is read by `finish`.
    bool start(const std::string& text) {
        session_.console().skip_output();
        start_ = session_.output().size();
        return session_.send(text + "\r");
    }

    // What the command begun by `start` showed before the next prompt; empty if no prompt
    // came within `limit`.
    std::optional<std::string> finish(std::chrono::milliseconds limit = default_timeout) {
        if (!session_.expect(prompt, limit)) {
            return std::nullopt;
        }
        return session_.output().substr(start_);
    }

    std::optional<std::string> command(const std::string& text) {
        return start(text) ? finish() : std::nullopt;
    }

  private:
    PtySession& session_;
    std::filesystem::path directory_;
    std::size_t start_ = 0;
};

struct Direction {
    std::string way;
    Outcome sender = Outcome::none;
    Outcome receiver = Outcome::none;
    std::string sender_shown;
    std::string receiver_shown;
    int identical = 0;
    std::vector<std::string> damaged;  // arrived different or did not arrive
    double seconds = 0;                // for the report only
};

std::ostream& operator<<(std::ostream& out, const Direction& d) {
    out << d.way << ": sender " << outcome_name(d.sender) << ", receiver "
        << outcome_name(d.receiver) << ", " << d.identical << " identical, " << d.damaged.size()
        << " damaged or missing";
    for (const std::string& name : d.damaged) {
        out << " " << name;
    }
    return out << ", " << d.seconds << " s";
}

std::string counts_text(const RelayDirectionCounts& c) {
    return std::to_string(c.corrupted) + " corrupted, " + std::to_string(c.dropped) + " dropped, " +
           std::to_string(c.duplicated) + " doubled, " + std::to_string(c.delayed) +
           " held back of " + std::to_string(c.in);
}

bool ended(Outcome outcome) {
    return outcome == Outcome::completed || outcome == Outcome::failed;
}

class NoisyLine : public ProgramSessions, public testing::WithParamInterface<LineCase> {
  protected:
    void SetUp() override {
        relay_ = std::make_unique<FaultRelay>(relay_arguments());
        a_ = station_on(relay_->a_path());
        b_ = station_on(relay_->b_path());
        for (Station* station : {a_.get(), b_.get()}) {
            ASSERT_TRUE(station->session().expect(prompt));
            for (const std::string& setting : line_settings) {
                ASSERT_TRUE(station->command(setting).has_value());
            }
        }
    }

    void TearDown() override {
        for (Station* station : {a_.get(), b_.get()}) {
            if (station != nullptr) {
                exit_after_any_outcome(station->session());
            }
        }
    }

    std::unique_ptr<Station> station_on(const std::string& line) {
        const std::filesystem::path& directory = new_directory();
        return std::make_unique<Station>(
            start_program("mstarnel-generic", {"--com1", line}, directory), directory);
    }

    std::vector<std::string> relay_arguments() const {
        std::vector<std::string> arguments = GetParam().kind->faults;
        arguments.push_back("--seed");
        arguments.push_back(std::to_string(GetParam().seed));
        return arguments;
    }

    // The receiver waits first, so that the sender's first Send-Init can get through.
    Direction transfer(Station& from, Station& to, char letter, std::string way) {
        const std::vector<TestFile> files = batch_of(letter, GetParam().seed);
        for (const TestFile& file : files) {
            write_file(from.directory() / file.name, file.contents);
        }
        Direction d{.way = std::move(way)};
        const auto began = std::chrono::steady_clock::now();
        EXPECT_TRUE(to.start("receive"));
        EXPECT_TRUE(to.session().expect("Receiving"));
        EXPECT_TRUE(from.start("send " + std::string(1, letter) + "*.*"));
        const std::optional<std::string> sent = from.finish(transfer_limit);
        const std::optional<std::string> received = to.finish(transfer_limit);
        d.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_TRUE(sent.has_value())
            << "the sender stalled: " << printable(from.session().output());
        EXPECT_TRUE(received.has_value())
            << "the receiver stalled: " << printable(to.session().output());
        d.sender_shown = sent.value_or("");
        d.receiver_shown = received.value_or("");
        d.sender = outcome_shown(d.sender_shown);
        d.receiver = outcome_shown(d.receiver_shown);
        for (const TestFile& file : files) {
            if (read_file(to.directory() / file.name) == file.contents) {
                ++d.identical;
            } else {
                d.damaged.push_back(file.name);
            }
        }
        return d;
    }

    std::unique_ptr<FaultRelay> relay_;
    std::unique_ptr<Station> a_;
    std::unique_ptr<Station> b_;
};

// Both sides end every transfer with its result; a file that did not arrive whole is one of a
// transfer that both show as failed. The relay's counts go to the output with the results.
TEST_P(NoisyLine, NoDamagedFileIsReportedComplete) {
    const Direction directions[] = {transfer(*a_, *b_, 'A', "A to B"),
                                    transfer(*b_, *a_, 'B', "B to A")};
    for (const Direction& d : directions) {
        std::cout << testing::PrintToString(GetParam()) << " " << d << "\n";
        EXPECT_TRUE(ended(d.sender) && ended(d.receiver))
            << d << "\nsender: " << printable(d.sender_shown)
            << "\nreceiver: " << printable(d.receiver_shown);
        if (!d.damaged.empty()) {
            EXPECT_TRUE(d.sender == Outcome::failed && d.receiver == Outcome::failed)
                << d << "\nsender: " << printable(d.sender_shown)
                << "\nreceiver: " << printable(d.receiver_shown);
        }
    }
    const std::optional<RelayReport> counts = relay_->stop();
    ASSERT_TRUE(counts.has_value()) << printable(relay_->session().output());
    std::cout << testing::PrintToString(GetParam()) << " line: A to B "
              << counts_text(counts->a_to_b) << "; B to A " << counts_text(counts->b_to_a) << "\n";
    // A relay that damaged nothing would let every case pass without testing anything.
    const auto faults = [](const RelayDirectionCounts& c) {
        return c.corrupted + c.dropped + c.duplicated + c.delayed;
    };
    EXPECT_GT(faults(counts->a_to_b) + faults(counts->b_to_a), 0u);
}

std::string case_name(const testing::TestParamInfo<LineCase>& info) {
    return std::string(info.param.kind->name) + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Corrupting, NoisyLine, testing::ValuesIn(cases_of(corrupting)), case_name);
INSTANTIATE_TEST_SUITE_P(DoublingAndLate, NoisyLine, testing::ValuesIn(cases_of(doubling)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(LaterThanTheTimeOut, NoisyLine, testing::ValuesIn(cases_of(late)),
                         case_name);

}  // namespace
}  // namespace tarnel::test
