// Two real programs on the two ends of a pseudo-terminal line, each under a console of its own:
// one RECEIVEs, the other SENDs, and the files that arrive are compared byte for byte.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_sessions.h"
#include "tests/support/pty_session_relay.h"
#include "tests/support/small_disk.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr char prompt[] = "Tarnel-MS>";
// A 1 MiB transfer in the sanitizer build on a loaded machine.
constexpr seconds transfer_limit{120};

std::string binary_of(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

std::string text_of(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> words = {"the", "packet", "file",  "line", "record",
                                            "~~~", "#",      "     ", "$",    "data"};
    std::string text;
    while (text.size() < size) {
        text += words[random() % words.size()];
        text += random() % 8 == 0 ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

// What a side showed from the command typed to the prompt after it.
struct Shown {
    std::string text;
    bool has(std::string_view part) const { return text.find(part) != std::string::npos; }
};

class Transfer : public ProgramSessions {
  protected:
    // The receiver opens a new pty (with its own PC options after it), the sender its far end.
    void start(std::vector<std::string> receiver_options = {}) {
        receiver_dir_ = new_directory();
        sender_dir_ = new_directory();
        std::vector<std::string> arguments = {"--com1", "pty"};
        arguments.insert(arguments.end(), receiver_options.begin(), receiver_options.end());
        receiver_ = &start_program("mstarnel-generic", arguments, receiver_dir_);
        const std::optional<std::string> line = receiver_->console().expect_line("COM1 is ");
        ASSERT_TRUE(line.has_value()) << receiver_->output();
        start_sender(*line);
    }

    // Both programs on the ends of the fault relay.
    void start_through(FaultRelay& relay) {
        receiver_dir_ = new_directory();
        sender_dir_ = new_directory();
        receiver_ = &start_program("mstarnel-generic", {"--com1", relay.a_path()}, receiver_dir_);
        start_sender(relay.b_path());
    }

    void start_sender(const std::string& line) {
        sender_ = &start_program("mstarnel-generic", {"--com1", line}, sender_dir_);
        ASSERT_TRUE(receiver_->expect(prompt));
        ASSERT_TRUE(sender_->expect(prompt));
    }

    // A program a signal has ended is left as it is.
    void TearDown() override {
        for (PtySession* session : {sender_, receiver_}) {
            if (session != nullptr && !session->wait_exit(std::chrono::milliseconds(0))) {
                exit_after_any_outcome(*session);
            }
        }
    }

    // Commands at a prompt, each answered by the next prompt.
    static void type_commands(PtySession& session, const std::vector<std::string>& commands) {
        for (const std::string& line : commands) {
            ASSERT_TRUE(command(session, line));
        }
    }

    // RECEIVE on one side, then SEND on the other; `during` runs once both have begun.
    void transfer(const std::string& send_command, const std::string& receive_command = "receive",
                  const std::vector<std::string>& settings = {},
                  const std::function<void()>& during = nullptr) {
        type_commands(*receiver_, settings);
        type_commands(*sender_, settings);
        received_from_ = receiver_->output().size();
        sent_from_ = sender_->output().size();
        ASSERT_TRUE(receiver_->send(receive_command + "\r"));
        ASSERT_TRUE(sender_->send(send_command + "\r"));
        if (during) {
            during();
        }
        ASSERT_TRUE(both_show(prompt)) << sender_->output() << receiver_->output();
    }

    bool both_show(std::string_view text) {
        return ProgramSessions::both_show(*sender_, *receiver_, text, transfer_limit);
    }

    // Waits for text on one side, reading the other side's screen meanwhile.
    bool side_shows(PtySession& side, std::string_view text) {
        PtySession& other = &side == sender_ ? *receiver_ : *sender_;
        const auto deadline = std::chrono::steady_clock::now() + transfer_limit;
        while (!side.expect(text, std::chrono::milliseconds(20))) {
            other.console().read_available();
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
        }
        return true;
    }

    Shown sender_shown() const { return {sender_->output().substr(sent_from_)}; }
    Shown receiver_shown() const { return {receiver_->output().substr(received_from_)}; }

    void put(const std::string& name, const std::string& contents) {
        write_file(sender_dir_ / name, contents);
    }
    std::optional<std::string> arrived(const std::string& name) const {
        return read_file(receiver_dir_ / name);
    }

    PtySession* receiver_ = nullptr;
    PtySession* sender_ = nullptr;
    fs::path receiver_dir_;
    fs::path sender_dir_;
    size_t received_from_ = 0;
    size_t sent_from_ = 0;
};

const std::vector<size_t> sizes = {0, 1, 127, 128, 129, 1000, 1 << 20};

class FileSizes : public Transfer, public testing::WithParamInterface<size_t> {};

TEST_P(FileSizes, SingleTextAndBinaryFilesArriveIdentical) {
    start();
    const size_t size = GetParam();
    put("TEXT.TXT", text_of(size, 1));
    put("DATA.BIN", binary_of(size, 2));
    for (const char* name : {"TEXT.TXT", "DATA.BIN"}) {
        SCOPED_TRACE(name);
        transfer(std::string("send ") + name);
        EXPECT_EQ(arrived(name), read_file(sender_dir_ / name));
        EXPECT_TRUE(sender_shown().has("Completed"));
        EXPECT_TRUE(receiver_shown().has("Completed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileSizes, testing::ValuesIn(sizes));

// A script's receiver ends the moment its transfer is done: the pty it made goes with it, and
// the sender must still get the last acknowledgement, not a lost line.
TEST_F(Transfer, AReceiverThatEndsRightAfterItsTransferLeavesTheSenderComplete) {
    start();
    write_file(receiver_dir_ / "RX.CMD", "receive\r\nexit\r\n");
    put("TEXT.TXT", text_of(3000, 9));
    ASSERT_TRUE(receiver_->send("take rx.cmd\r"));
    ASSERT_TRUE(side_shows(*receiver_, "Receiving"));
    sent_from_ = sender_->output().size();
    ASSERT_TRUE(sender_->send("send text.txt\r"));
    ASSERT_TRUE(side_shows(*sender_, prompt)) << sender_->output();
    EXPECT_TRUE(sender_shown().has("Completed")) << sender_shown().text;
    EXPECT_EQ(receiver_->wait_exit(transfer_limit), ExitStatus::exited_with(0));
    EXPECT_EQ(arrived("TEXT.TXT"), read_file(sender_dir_ / "TEXT.TXT"));
}

TEST_F(Transfer, AWildcardBatchOfEverySizeArrivesIdentical) {
    start();
    std::vector<std::string> names;
    for (size_t size : sizes) {
        const std::string suffix = std::to_string(size % 100000);
        names.push_back("T" + suffix + ".TXT");
        put(names.back(), text_of(size, static_cast<unsigned>(size) + 3));
        names.push_back("B" + suffix + ".BIN");
        put(names.back(), binary_of(size, static_cast<unsigned>(size) + 4));
    }
    transfer("send *.*");
    for (const std::string& name : names) {
        EXPECT_EQ(arrived(name), read_file(sender_dir_ / name)) << name;
    }
    EXPECT_TRUE(sender_shown().has("Completed"));
    EXPECT_TRUE(receiver_shown().has("Completed"));
}

// The settings both sides are given, and a batch of text and binary data through them.
struct LineCase {
    const char* name;
    std::vector<std::string> settings;
};

class LineSettings : public Transfer, public testing::WithParamInterface<LineCase> {};

TEST_P(LineSettings, ABatchArrivesIdentical) {
    start();
    put("TEXT.TXT", text_of(20000, 5));
    put("DATA.BIN", binary_of(20000, 6));
    put("RUNS.BIN", std::string(500, '~') + std::string(300, '\0') + std::string(200, '#'));
    transfer("send *.*", "receive", GetParam().settings);
    for (const char* name : {"TEXT.TXT", "DATA.BIN", "RUNS.BIN"}) {
        EXPECT_EQ(arrived(name), read_file(sender_dir_ / name)) << name;
    }
    EXPECT_TRUE(sender_shown().has("Completed"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineSettings,
    testing::Values(LineCase{"OneCharacterChecksum", {"set block-check-type 1"}},
                    LineCase{"TwoCharacterChecksum", {"set block-check-type 2"}},
                    LineCase{"Crc", {"set block-check-type 3"}},
                    // "~" as the control prefix leaves no repeat prefix.
                    LineCase{"NoRepeatCounts", {"set send quote 126"}},
                    // With parity the eighth bit needs the 8-bit prefix.
                    LineCase{"EightBitPrefixWithParity", {"set parity even"}},
                    LineCase{"ShortPackets", {"set receive packet-length 20"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Host files that are no 8.3 names go by their short names: listed, sent with "*.*", stored
// under the short name on the other side.
TEST_F(Transfer, LongHostNamesAreListedAndSentUnderTheirShortNames) {
    start();
    put("longfilename.txt", text_of(300, 3));
    put("my report.txt", "report\r\n");
    put(".profile", "dot\r\n");
    ASSERT_TRUE(command(*sender_, "directory", "MYREPO~1"));
    EXPECT_NE(sender_->output().find("LONGFI~1"), std::string::npos);
    EXPECT_NE(sender_->output().find("PROFIL~1"), std::string::npos);
    transfer("send *.*");
    EXPECT_EQ(arrived("LONGFI~1.TXT"), text_of(300, 3));
    EXPECT_EQ(arrived("MYREPO~1.TXT"), "report\r\n");
    EXPECT_EQ(arrived("PROFIL~1"), "dot\r\n");
    EXPECT_TRUE(receiver_shown().has("Completed"));
}

TEST_F(Transfer, AnExistingFileMakesTheNewOneRenamed) {
    start();
    write_file(receiver_dir_ / "REPORT.TXT", "already here");
    put("REPORT.TXT", "the new report");
    transfer("send report.txt");
    EXPECT_EQ(arrived("REPORT.TXT"), "already here");
    EXPECT_EQ(arrived("REPOR&.TXT"), "the new report");
    EXPECT_TRUE(receiver_shown().has("Renaming file to REPOR&  TXT"));
}

// A link in the receiver's directory to a file outside it, one that reaches nothing, and a
// directory: the names are taken whatever WARNING says, and nothing outside changes.
class LinksInTheDrive : public Transfer, public testing::WithParamInterface<const char*> {};

TEST_P(LinksInTheDrive, AreNeverWrittenThrough) {
    start();
    const fs::path outside = new_directory();
    write_file(outside / "secret.txt", "outside");
    fs::create_symlink(outside / "secret.txt", receiver_dir_ / "REPORT.TXT");
    fs::create_symlink(outside / "new.txt", receiver_dir_ / "NEW.TXT");
    put("REPORT.TXT", "the new report");
    put("NEW.TXT", "a new file");
    fs::create_directory(receiver_dir_ / "SUB.TXT");
    put("SUB.TXT", "not a directory");
    transfer("send *.txt", "receive", {GetParam()});
    EXPECT_EQ(arrived("SU&.TXT"), "not a directory");
    EXPECT_EQ(read_file(outside / "secret.txt"), "outside");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_EQ(arrived("REPOR&.TXT"), "the new report");
    EXPECT_EQ(arrived("NE&.TXT"), "a new file");
    EXPECT_TRUE(fs::is_symlink(receiver_dir_ / "REPORT.TXT"));
    EXPECT_TRUE(fs::is_symlink(receiver_dir_ / "NEW.TXT"));
    EXPECT_TRUE(receiver_shown().has("Renaming file to REPOR&  TXT"));
    EXPECT_TRUE(receiver_shown().has("Completed"));
}

INSTANTIATE_TEST_SUITE_P(Warning, LinksInTheDrive,
                         testing::Values("set warning on", "set warning off"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? "On" : "Off";
                         });

// A file that changes size while it is sent: one that shrank ends where it ends now, one that
// grew is sent to its length at the opening; both sides say Completed.
struct ResizeCase {
    const char* name;
    size_t new_size;
    size_t arriving_size;
};

class FileResizedWhileSent : public Transfer, public testing::WithParamInterface<ResizeCase> {};

TEST_P(FileResizedWhileSent, ArrivesAsTheReadsGaveIt) {
    start();
    const std::string original = binary_of(1 << 20, 21);
    put("BIG.BIN", original);
    transfer("send big.bin", "receive", {}, [&] {
        ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent
        fs::resize_file(sender_dir_ / "BIG.BIN", GetParam().new_size);
    });
    const std::optional<std::string> received = arrived("BIG.BIN");
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->size(), GetParam().arriving_size);
    EXPECT_TRUE(*received == original.substr(0, GetParam().arriving_size));
    EXPECT_TRUE(sender_shown().has("Completed"));
    EXPECT_TRUE(receiver_shown().has("Completed"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileResizedWhileSent,
                         testing::Values(ResizeCase{"ShrinksMidRecord", 300001, 300001},
                                         ResizeCase{"ShrinksToAWholeRecord", 300032, 300032},
                                         ResizeCase{"Grows", (1 << 20) + 300000, 1 << 20}),
                         [](const testing::TestParamInfo<ResizeCase>& info) {
                             return info.param.name;
                         });

// With WARNING OFF a file that does not arrive whole never takes the place of the old file of
// its name: the sender aborts (Control-E), cancels (Control-X) or its line goes (the sender
// ends, closing its end of the pty). With DISCARD nothing else is left; with KEEP the part
// that came is kept under a new name, and the receiver says where.
struct LossCase {
    const char* name;
    const char* key;  // typed at the sender; none: the sender is killed
    bool keep;
};

class WarningOffLoss : public Transfer, public testing::WithParamInterface<LossCase> {};

TEST_P(WarningOffLoss, LeavesTheOldFileIntact) {
    const LossCase& c = GetParam();
    start();
    write_file(receiver_dir_ / "REPORT.BIN", "the old report");
    const std::string sent = binary_of(400000, 31);
    put("REPORT.BIN", sent);
    std::vector<std::string> settings = {"set warning off", "set timer on", "set send timeout 1"};
    if (c.keep) {
        settings.push_back("set incomplete keep");
    }
    type_commands(*receiver_, settings);
    received_from_ = receiver_->output().size();
    ASSERT_TRUE(receiver_->send("receive\r"));
    ASSERT_TRUE(sender_->send("send report.bin\r"));
    ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent
    if (c.key != nullptr) {
        ASSERT_TRUE(sender_->send(c.key));
        ASSERT_TRUE(both_show(prompt));
    } else {
        ASSERT_EQ(::kill(sender_->pid(), SIGKILL), 0);
        EXPECT_EQ(sender_->wait_exit(), ExitStatus::killed_by(SIGKILL));
        sender_ = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + transfer_limit;
        while (!receiver_->expect(prompt, std::chrono::milliseconds(100))) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << receiver_->output();
        }
    }
    EXPECT_EQ(arrived("REPORT.BIN"), "the old report");
    EXPECT_FALSE(receiver_shown().has("Completed"));
    const std::optional<std::string> kept = arrived("REPOR&.BIN");
    if (c.keep) {
        ASSERT_TRUE(kept.has_value());
        EXPECT_LT(kept->size(), sent.size());
        EXPECT_TRUE(*kept == sent.substr(0, kept->size()));
        EXPECT_TRUE(receiver_shown().has("Incomplete file kept as REPOR&  BIN"));
    } else {
        EXPECT_FALSE(kept.has_value());
        EXPECT_TRUE(receiver_shown().has("Incomplete file discarded"));
    }
    size_t entries = 0;  // none is left aside
    for (const auto& entry : fs::directory_iterator(receiver_dir_)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, c.keep ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WarningOffLoss,
    testing::Values(LossCase{"Abort", "\x05", false}, LossCase{"Cancel", "\x18", false},
                    LossCase{"LineLoss", nullptr, false}, LossCase{"AbortKeep", "\x05", true},
                    LossCase{"CancelKeep", "\x18", true}, LossCase{"LineLossKeep", nullptr, true}),
    [](const testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// The receiver's drive B: is a tmpfs of 256 KiB and a 600 KB file comes, to replace an old one
// there (WARNING OFF): the transfer fails with a word on both sides, the part that came is
// removed and the old file is as it was.
TEST_F(Transfer, AFullDiskFailsTheTransferAndKeepsTheOldFile) {
    const fs::path small = new_directory();
    const SmallDisk disk(small, 256, SmallDisk::writable);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    write_file(small / "BIG.BIN", "the old file");
    start({"--drive", "B=" + small.string()});
    put("BIG.BIN", binary_of(600000, 41));
    transfer("send big.bin", "receive b:", {"set warning off"});
    EXPECT_TRUE(receiver_shown().has("?Disk full"));
    EXPECT_TRUE(receiver_shown().has("Failed"));
    EXPECT_TRUE(sender_shown().has("?Unable to receive data"));
    EXPECT_TRUE(sender_shown().has("Failed"));
    EXPECT_EQ(read_file(small / "BIG.BIN"), "the old file");
    size_t entries = 0;  // none is left aside
    for (const auto& entry : fs::directory_iterator(small)) {
        EXPECT_EQ(entry.path().filename(), "BIG.BIN");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(Transfer, ReceiveWithANameAndWithADrive) {
    const fs::path other = new_directory();
    start({"--drive", "B=" + other.string()});
    put("ONE.TXT", "one");
    put("TWO.TXT", "two");
    transfer("send *.txt", "receive new.txt");
    EXPECT_EQ(arrived("NEW.TXT"), "one");
    EXPECT_EQ(arrived("TWO.TXT"), "two");
    transfer("send *.txt", "receive b:");
    EXPECT_EQ(read_file(other / "ONE.TXT"), "one");
    EXPECT_EQ(read_file(other / "TWO.TXT"), "two");
}

TEST_F(Transfer, ThePrinterAndTheScreenAsDestinations) {
    const fs::path printer = new_directory() / "printer.out";
    start({"--printer", printer.string()});
    put("PRINT.TXT", "to the printer\r\n");
    put("SHOW.TXT", "costs $5\r\n");
    type_commands(*receiver_, {"set destination printer"});
    transfer("send print.txt");
    EXPECT_EQ(read_file(printer), "to the printer\r\n\x1A\x0C");
    type_commands(*receiver_, {"set destination screen"});
    transfer("send show.txt");
    EXPECT_TRUE(receiver_shown().has("\r\n\r\nSHOW.TXT\r\ncosts $5\r\n"));
    EXPECT_FALSE(receiver_shown().has("Completed"));
    EXPECT_EQ(arrived("SHOW.TXT"), std::nullopt);
}

// Keys typed while the second of three files goes, at the sender or at the receiver.
struct KeyCase {
    const char* name;
    bool at_sender;
    const char* key;
    const char* last_file_result;  // what the typing side shows at the end
    bool third_arrives;
};

class Keys : public Transfer, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, DuringTheSecondOfThreeFiles) {
    const KeyCase& c = GetParam();
    start();
    for (const char* name : {"A.BIN", "B.BIN", "C.BIN"}) {
        put(name, binary_of(400000, name[0]));
    }
    transfer("send *.bin", "receive", {}, [&] {
        PtySession& side = c.at_sender ? *sender_ : *receiver_;
        ASSERT_TRUE(side_shows(side, "B.BIN"));
        ASSERT_TRUE(side.send(c.key));
    });
    EXPECT_EQ(arrived("A.BIN"), read_file(sender_dir_ / "A.BIN"));
    // An incomplete file is discarded.
    EXPECT_EQ(arrived("B.BIN"), std::nullopt);
    EXPECT_EQ(arrived("C.BIN").has_value(), c.third_arrives);
    if (c.third_arrives) {
        EXPECT_EQ(arrived("C.BIN"), read_file(sender_dir_ / "C.BIN"));
    }
    const Shown shown = c.at_sender ? sender_shown() : receiver_shown();
    EXPECT_TRUE(shown.has(*c.key == 0x18 ? "File interrupt" : "File group interrupt"));
    EXPECT_TRUE(shown.has(c.last_file_result));
}

INSTANTIATE_TEST_SUITE_P(
    Cancel, Keys,
    testing::Values(KeyCase{"ControlXAtTheSender", true, "\x18", "Completed", true},
                    KeyCase{"ControlZAtTheSender", true, "\x1A", "Interrupted", false},
                    // The receiver lost a file of the batch.
                    KeyCase{"ControlXAtTheReceiver", false, "\x18", "Interrupted", true},
                    KeyCase{"ControlZAtTheReceiver", false, "\x1A", "Interrupted", false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(Transfer, ControlETellsTheOtherSide) {
    start();
    put("BIG.BIN", binary_of(1 << 20, 9));
    transfer("send big.bin", "receive", {}, [&] {
        ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent
        ASSERT_TRUE(sender_->send("\x05"));
    });
    EXPECT_TRUE(sender_shown().has("Failed"));
    EXPECT_TRUE(receiver_shown().has("User intervention"));
    EXPECT_TRUE(receiver_shown().has("Failed"));
}

// Control-C ends the sender's side without a word to the receiver, which is then ended the
// same way.
TEST_F(Transfer, ControlCEndsOneSideSilently) {
    start();
    put("BIG.BIN", binary_of(1 << 20, 10));
    transfer("send big.bin", "receive", {}, [&] {
        ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent
        ASSERT_TRUE(sender_->send("\x03"));
        ASSERT_TRUE(side_shows(*sender_, "Failed"));
        ASSERT_TRUE(receiver_->send("\x03"));
    });
    EXPECT_TRUE(receiver_shown().has("Failed"));
    EXPECT_FALSE(receiver_shown().has("User intervention"));
}

// The sender of a transfer ended by Control-C at the receiver goes on retrying its data. The
// next RECEIVE NAKs those packets, so the sender comes to its own end rather than hanging; the
// error packet the sender sends when it gives up ends that RECEIVE, and the next transfer goes
// through.
TEST_F(Transfer, ReceiveAfterAnInterruptedTransferWaitsOutTheLeftovers) {
    start();
    put("BIG.BIN", binary_of(1 << 20, 13));
    put("SMALL.TXT", text_of(3000, 4));
    // With the timer off nobody sends again, and nothing is left on the line.
    for (PtySession* side : {receiver_, sender_}) {
        type_commands(*side, {"set timer on", "set send timeout 2", "set receive timeout 2"});
    }
    ASSERT_TRUE(receiver_->send("receive\r"));
    ASSERT_TRUE(sender_->send("send big.bin\r"));
    ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent
    ASSERT_TRUE(receiver_->send("\x03"));
    ASSERT_TRUE(side_shows(*receiver_, "Failed"));
    ASSERT_TRUE(side_shows(*receiver_, prompt));
    ASSERT_TRUE(receiver_->send("receive\r"));
    ASSERT_TRUE(side_shows(*receiver_, "Receiving: In progress"));
    ASSERT_TRUE(side_shows(*sender_, "?Unable to receive an acknowledgment from the host"));
    ASSERT_TRUE(side_shows(*receiver_, "Unable to send data"));
    ASSERT_TRUE(both_show(prompt));
    received_from_ = receiver_->output().size();
    transfer("send small.txt");
    EXPECT_TRUE(receiver_shown().has("Completed"));
    EXPECT_EQ(arrived("SMALL.TXT"), text_of(3000, 4));
}

struct SignalCase {
    const char* name;
    int signal_number;
    const char* incomplete;  // SET INCOMPLETE's value
    bool partial_file_left;
};

class Signals : public Transfer, public testing::WithParamInterface<SignalCase> {};

// Closing the window (SIGHUP) or a SIGTERM in mid-transfer end the receiver as Control-C and
// then EXIT would: the file as INCOMPLETE says, the session log closed, the terminal restored.
TEST_P(Signals, EndTheReceiverAsControlCAndThenExitWould) {
    const SignalCase& c = GetParam();
    start();
    const std::string data = binary_of(1 << 20, 12);
    put("BIG.BIN", data);
    type_commands(*receiver_, {std::string("set incomplete ") + c.incomplete, "log s.log"});
    ASSERT_TRUE(receiver_->send("receive\r"));
    ASSERT_TRUE(sender_->send("send big.bin\r"));
    ASSERT_TRUE(side_shows(*sender_, "^U\r\n1^U"));  // a kilobyte sent and acknowledged
    ::kill(receiver_->pid(), c.signal_number);
    EXPECT_EQ(receiver_->wait_exit(transfer_limit), ExitStatus::exited_with(1));
    EXPECT_TRUE(receiver_->terminal_restored());
    EXPECT_TRUE(receiver_->output().find("Failed") != std::string::npos ||
                receiver_->output().find("Interrupted") != std::string::npos);
    EXPECT_NE(receiver_->output().find("[closing log file]"), std::string::npos);
    EXPECT_EQ(read_file(receiver_dir_ / "S.LOG"), "\x1A");
    const std::optional<std::string> left = arrived("BIG.BIN");
    EXPECT_EQ(left.has_value(), c.partial_file_left);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(receiver_dir_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected_names =
        c.partial_file_left ? std::vector<std::string>{"BIG.BIN", "S.LOG"}
                            : std::vector<std::string>{"S.LOG"};
    EXPECT_EQ(names, expected_names);
    if (left) {
        EXPECT_LT(left->size(), data.size());
        EXPECT_EQ(*left, data.substr(0, left->size()));
    }
    ASSERT_TRUE(sender_->send("\x03"));
    ASSERT_TRUE(sender_->expect(prompt));
}

INSTANTIATE_TEST_SUITE_P(Ending, Signals,
                         testing::Values(SignalCase{"TermKeep", SIGTERM, "keep", true},
                                         SignalCase{"HangupKeep", SIGHUP, "keep", true},
                                         SignalCase{"TermDiscard", SIGTERM, "discard", false},
                                         SignalCase{"HangupDiscard", SIGHUP, "discard", false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return info.param.name;
                         });

// 0.5% of the characters changed and 1% lost, each way: with the CRC every damaged packet is
// seen and sent again, and short packets keep the chance that one gets through high. The
// sender times out first, so the two sides do not both send when a packet is lost.
TEST_F(Transfer, ABatchThroughAFaultyLineArrivesIdentical) {
    FaultRelay relay({"--corrupt", "0.005", "--drop", "0.01", "--seed", "11"});
    start_through(relay);
    put("TEXT.TXT", text_of(600, 12));
    put("DATA.BIN", binary_of(300, 13));
    put("EMPTY.TXT", "");
    const std::vector<std::string> both = {"set block-check-type 3", "set timer on",
                                           "set receive packet-length 30"};
    type_commands(*receiver_, {"set send timeout 3"});
    type_commands(*sender_, {"set send timeout 1"});
    transfer("send *.*", "receive", both);
    for (const char* name : {"TEXT.TXT", "DATA.BIN", "EMPTY.TXT"}) {
        EXPECT_EQ(arrived(name), read_file(sender_dir_ / name)) << name;
    }
    EXPECT_TRUE(sender_shown().has("Completed")) << sender_shown().text;
    EXPECT_TRUE(receiver_shown().has("Completed"));
    const std::optional<RelayReport> report = relay.stop();
    ASSERT_TRUE(report.has_value());
    EXPECT_GT(report->a_to_b.dropped + report->b_to_a.dropped, 0u);
    EXPECT_GT(report->a_to_b.corrupted + report->b_to_a.corrupted, 0u);
}

}  // namespace
}  // namespace tarnel::test
