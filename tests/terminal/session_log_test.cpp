#include "terminal/session_log.h"

#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/terminal/terminal_fixture.h"

namespace {

constexpr char control_z = '\x1A';

std::string received_text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

class SessionLog : public TerminalTest {};

class SessionLogLength : public TerminalTest, public testing::WithParamInterface<size_t> {};

// 127 characters: the Control-Z completes the first record. 128: the first record is full
// before the Control-Z starts a second. The file always ends right after the Control-Z.
TEST_P(SessionLogLength, ClosedLogIsExactlyTheSessionAndAControlZ) {
    const std::string received = received_text(GetParam());
    session("log session.log\rconnect\r", received,
            "\x1d"
            "c"
            "close\r");
    EXPECT_EQ(pc.read_file("SESSION.LOG"), received + control_z);
    EXPECT_FALSE(tarnel::session_log_open());
}

INSTANTIATE_TEST_SUITE_P(Lengths, SessionLogLength, testing::Values(0, 1, 127, 128, 129, 300));

// A write refused as by a full disk: told once, the log ends with the records that reached the
// file, and CLOSE finds none open. The second case fails at the close's own last record, whose
// size the close must not take from the file's.
struct FullLogCase {
    size_t received;
    rlim_t room;
    size_t kept;
    bool ended_before_close;
};

class SessionLogOnAFullDisk : public TerminalTest,
                              public testing::WithParamInterface<FullLogCase> {};

TEST_P(SessionLogOnAFullDisk, IsToldOnceAndStops) {
    const FullLogCase& c = GetParam();
    const std::string received = received_text(c.received);
    std::string screen;
    {
        tarnel::test::FileSizeLimit limit(c.room);
        screen = session("log session.log\rconnect\r", received,
                         "\x1d"
                         "c"
                         "close\r");
    }
    const size_t first = screen.find("?Unable to write log file");
    ASSERT_NE(first, std::string::npos) << screen;
    EXPECT_EQ(screen.find("?Unable to write log file", first + 1), std::string::npos);
    EXPECT_EQ(screen.find("?No capture file open") != std::string::npos, c.ended_before_close);
    EXPECT_EQ(pc.read_file("SESSION.LOG"), received.substr(0, c.kept));
    EXPECT_FALSE(tarnel::session_log_open());
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionLogOnAFullDisk,
                         testing::Values(FullLogCase{1000, 300, 256, true},
                                         FullLogCase{48, 100, 0, false}));

TEST_F(SessionLog, OnADriveThatCannotTakeItSaysSo) {
    const std::string screen = session("log z:session.log\r", "", "");
    EXPECT_NE(screen.find("?Unable to create log file"), std::string::npos) << screen;
    EXPECT_FALSE(tarnel::session_log_open());
}

// With parity NONE a character is logged as it arrived, its eighth bit included.
TEST_F(SessionLog, LogsTheCharacterAsReceived) {
    session("log s.log\rconnect\r", "a\xE9",
            "\x1d"
            "c"
            "close\r");
    EXPECT_EQ(pc.read_file("S.LOG"), std::string("a\xE9") + control_z);
}

TEST_F(SessionLog, TypedKeysAndTheirEchoAreNotLogged) {
    tarnel::settings.ports[0].local_echo = 1;
    session("log s.log\rconnect\r", "in",
            "typed\x1d"
            "c"
            "close\r");
    EXPECT_EQ(pc.read_file("S.LOG"), std::string("in") + control_z);
}

// The end of the keyboard input that ends the session closes the log as EXIT would: it was
// still open when the connection closed.
TEST_F(SessionLog, StaysOpenAfterTheConnectionCloses) {
    const std::string screen = session("log s.log\rconnect\r", "one",
                                       "\x1d"
                                       "c");
    EXPECT_NE(screen.find("Tarnel-MS>\r\n[closing log file]\r\n"), std::string::npos) << screen;
    EXPECT_EQ(pc.read_file("S.LOG"), std::string("one") + control_z);
}

TEST_F(SessionLog, QuitAndResumeLogging) {
    pc.com1().deliver("kept");
    // Each step once the line and the keyboard are both drained: stop logging, let "lost"
    // arrive, beep at a second Q, resume, beep at a second R, let "back" arrive, close.
    const std::vector<std::function<void(FakePc&)>> steps = {
        [](FakePc& machine) { machine.type("\x1dq"); },
        [this](FakePc&) { pc.com1().deliver("lost"); },
        [](FakePc& machine) { machine.type("\x1dq\x1dr\x1dr"); },
        [this](FakePc&) { pc.com1().deliver("back"); },
        [](FakePc& machine) {
            machine.type(
                "\x1d"
                "c");
        },
    };
    size_t step = 0;
    pc.on_idle([&](FakePc& machine) {
        if (step < steps.size() && pc.com1().waiting() == 0 && machine.keys_left() == 0) {
            steps[step++](machine);
        }
    });
    const std::string screen = run("log s.log\rconnect\r");
    EXPECT_EQ(after_announcement(screen),
              "keptlost\a\aback\r\nTarnel-MS>\r\n[closing log file]\r\n");
    EXPECT_EQ(pc.read_file("S.LOG"), std::string("keptback") + control_z);
}

// Logging is on again at the next CONNECT whenever the file is open.
TEST_F(SessionLog, NextConnectLogsAgain) {
    int stage = 0;
    pc.com1().deliver("1");
    pc.on_idle([&](FakePc& machine) {
        if (pc.com1().waiting() != 0) {
            return;
        }
        if (stage == 0) {
            machine.type(
                "\x1dq\x1d"
                "cconnect\r");
            pc.com1().deliver("2");
        } else if (stage == 1) {
            machine.type(
                "\x1d"
                "cclose\r");
        }
        ++stage;
    });
    run("log s.log\rconnect\r");
    EXPECT_EQ(pc.read_file("S.LOG"), std::string("12") + control_z);
}

TEST_F(SessionLog, LogTwiceKeepsTheFirstFile) {
    const std::string screen = run("log a.log\rlog b.log\r");
    EXPECT_NE(screen.find("\r\n?Capture file already open (use close command)"), std::string::npos);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
    EXPECT_EQ(pc.files(), std::vector<std::string>{"A.LOG"});
}

TEST_F(SessionLog, ReplacesAnExistingFile) {
    pc.write_file("OLD.LOG", std::string(1000, 'o'));
    run("log old.log\rclose\r");
    EXPECT_EQ(pc.read_file("OLD.LOG"), std::string(1, control_z));
}

// A wildcard would make the delete of the old file erase every file it matches.
TEST_F(SessionLog, RefusesWildcards) {
    pc.write_file("KEEP.LOG", "keep");
    const std::string screen = run("log *.log\r");
    EXPECT_NE(screen.find("?Wildcard not allowed"), std::string::npos) << screen;
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_EQ(pc.read_file("KEEP.LOG"), "keep");
    EXPECT_FALSE(tarnel::session_log_open());
}

// The refusal of wildcards ends with LOG: the next command may use them.
TEST_F(SessionLog, WildcardsAllowedAgainAfterLog) {
    pc.write_file("X.TXT", "x");
    const std::string screen =
        run("log ?\r\x15"
            "delete *.txt\r");
    EXPECT_NE(screen.find("File(s) erased"), std::string::npos) << screen;
}

TEST_F(SessionLog, FileThatCannotBeCreatedLeavesTheLogClosed) {
    run("");
    pc.take_screen();
    ASSERT_EQ(::mkdir((pc.drive_path('A') + "/DIR.LOG").c_str(), 0755), 0);
    const std::string screen = run("log dir.log\r");
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_FALSE(tarnel::session_log_open());
}

TEST_F(SessionLog, CloseTwice) {
    const std::string screen = run("log a.log\rclose\rclose\r");
    EXPECT_EQ(count_of(screen, "\r\n?No capture file open"), 1);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

TEST_F(SessionLog, CloseWithTextFailsAndKeepsTheLog) {
    const std::string screen = run("log a.log\rclose now\r");
    EXPECT_NE(screen.find("?Not confirmed\r\nTarnel-MS>\r\n[closing log file]"), std::string::npos);
}

TEST_F(SessionLog, ExitClosesTheLog) {
    const std::string received = received_text(200);
    const std::string screen = session("log s.log\rconnect\r", received,
                                       "\x1d"
                                       "cexit\r");
    EXPECT_NE(screen.find("\r\n[closing log file]\r\n"), std::string::npos);
    EXPECT_EQ(pc.read_file("S.LOG"), received + control_z);
}

TEST_F(SessionLog, ExitWithoutALogSaysNothing) {
    const std::string screen = run("exit\r");
    EXPECT_EQ(screen.find("[closing log file]"), std::string::npos);
}

}  // namespace
