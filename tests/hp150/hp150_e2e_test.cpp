// mstarnel-hp150 under a pseudo-terminal: its greeting, its STATUS table, HP escapes shown on
// an ANSI terminal as tmux shows them, and a transfer to mstarnel-generic with the status
// screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_sessions.h"
#include "tests/support/status_table.h"
#include "tests/support/tmux_screen.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr char greeting[] = "HP-150 Tarnel-MS V2.27\r\nType ? for help\r\n";
constexpr char main_prompt[] = "\r\nTarnel-MS>";

class Hp150Program : public ProgramSessions {
  protected:
    PtySession& start_hp150(std::vector<std::string> arguments = {}) {
        return start_program("mstarnel-hp150", std::move(arguments), new_directory());
    }

    // The harness's screen and tmux's agree, row for row and on the cursor.
    void expect_tmux_agrees(PtySession& session) {
        if (!tmux_available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        const Screen& screen = session.screen();
        std::optional<TmuxScreen> real =
            show_in_tmux(session.output(), screen.rows(), screen.columns());
        ASSERT_TRUE(real.has_value());
        for (int row = 0; row < screen.rows(); ++row) {
            EXPECT_EQ(screen.row(row), real->rows[static_cast<size_t>(row)]) << "row " << row;
        }
        EXPECT_EQ(screen.cursor_row(), real->cursor_row);
        EXPECT_EQ(screen.cursor_column(), real->cursor_column);
    }
};

TEST_F(Hp150Program, GreetsAsTheHp150) {
    PtySession& session = start_hp150();
    EXPECT_TRUE(session.expect(std::string(greeting) + main_prompt));
    exit_program(session);
}

// HEATH-19 stays on and the rate cannot be read: the table as the defaults give it.
TEST_F(Hp150Program, StatusShowsTheDefaultsOfThisBuild) {
    PtySession& session = start_hp150();
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(
        session.expect("status\r\r\n" + status_lines(default_status_items(true)) + main_prompt));
    exit_program(session);
}

// What a host sends in CONNECT goes to the screen through the HP console, so the host's HP
// escapes are what draws this screen.
TEST_F(Hp150Program, CursorAddressedOutputLandsWhereTmuxPutsIt) {
    PtyLine line = open_pty_line();
    PtySession& session = start_hp150({"--com1", line.slave_path});
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(session.send("connect\r"));
    ASSERT_TRUE(session.expect("C to return to PC]"));
    // A key that reaches the far end shows the terminal running: the opening of the port,
    // which drops what has arrived, is over.
    ASSERT_TRUE(session.send("x"));
    ASSERT_TRUE(line.far_end.expect("\xF8"));
    ASSERT_TRUE(
        line.far_end.send("\x1bH\x1bJ"
                          "\x1b&a12c5Yhello"
                          "\x1b&a40c10Y\x1b&dBinverse\x1b&d@"
                          "\x1b&a3c2Yabcdef\x1b&a5c2Y\x1bK"
                          "\x1b&a79c0Yz"
                          "\x1b&a0c24Ystatus line"
                          "\x1b&a3r7Crow"
                          "\x1b&a0c20Ydone"));
    ASSERT_TRUE(session.expect("done"));
    const Screen& screen = session.screen();
    EXPECT_EQ(screen.row(0), std::string(79, ' ') + "z");
    EXPECT_EQ(screen.row(2), "   ab");
    EXPECT_EQ(screen.row(3), "       row");
    EXPECT_EQ(screen.row(5), std::string(12, ' ') + "hello");
    EXPECT_EQ(screen.row(10), std::string(40, ' ') + "inverse");
    EXPECT_EQ(screen.row(20), "done");
    EXPECT_EQ(screen.row(24), "status line");
    expect_tmux_agrees(session);
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect(main_prompt));
    exit_program(session);
}

std::string file_data(int lines) {
    std::string data;
    for (int i = 0; i < lines; ++i) {
        data += "line " + std::to_string(i) + " of the file\r\n";
    }
    return data;
}

// The HP-150 and a generic program on the two ends of one pseudo-terminal line.
class Hp150AndPeer : public Hp150Program {
  protected:
    void start_both() {
        peer_ = &start_program("mstarnel-generic", {"--com1", "pty"}, peer_directory);
        const std::optional<std::string> line = peer_->expect_line("COM1 is ");
        ASSERT_TRUE(line.has_value()) << peer_->output();
        ASSERT_TRUE(peer_->expect(main_prompt));
        hp_ = &start_program("mstarnel-hp150", {"--com1", *line}, hp_directory);
        ASSERT_TRUE(hp_->expect(main_prompt));
    }

    const fs::path hp_directory = new_directory();
    const fs::path peer_directory = new_directory();
    PtySession* hp_ = nullptr;
    PtySession* peer_ = nullptr;
};

TEST_F(Hp150AndPeer, SendsWithTheStatusScreen) {
    const std::string data = file_data(250);
    write_file(hp_directory / "DATA.TXT", data);
    start_both();
    PtySession& session = *hp_;
    PtySession& peer = *peer_;
    ASSERT_TRUE(peer.send("receive\r"));
    ASSERT_TRUE(session.send("send data.txt\r"));
    ASSERT_TRUE(session.expect("Completed"));
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(peer.expect(main_prompt));

    const Screen& screen = session.screen();
    EXPECT_EQ(screen.row(3), "           File name: DATA.TXT");
    EXPECT_EQ(screen.row(4).substr(0, 22), "  KBytes transferred: ");
    EXPECT_EQ(screen.row(5), " Percent transferred: 100%");
    EXPECT_EQ(screen.row(6), "             Sending: Completed");
    EXPECT_EQ(screen.row(8).substr(0, 22), "   Number of packets: ");
    EXPECT_EQ(screen.row(9), "   Number of retries: 0");
    EXPECT_EQ(screen.row(10), "          Last error: None");
    EXPECT_EQ(screen.row(11), "        Last warning: None");
    EXPECT_EQ(screen.row(18), "Tarnel-MS>");
    EXPECT_EQ(screen.row(24), "");  // the key line is gone
    EXPECT_NE(session.output().find(
                  "\x1b[0;7m^X cancels file, ^Z cancels batch, ^E aborts protocol, ^C quits, "
                  "Return retries\x1b[0m"),
              std::string::npos);
    expect_tmux_agrees(session);
    EXPECT_EQ(read_file(peer_directory / "DATA.TXT"), data);
    exit_program(session);
    exit_program(peer);
}

// Every packet the HP-150 receives comes through the control channel and the read buffer.
TEST_F(Hp150AndPeer, ReceivesWithTheStatusScreen) {
    const std::string data = file_data(2000);
    write_file(peer_directory / "BIG.TXT", data);
    start_both();
    ASSERT_TRUE(hp_->send("receive\r"));
    // Opening the port drops what has arrived, and with the timer off a lost Send-Init is
    // never sent again: the peer starts once the HP-150 shows the receive under way.
    ASSERT_TRUE(hp_->expect("Receiving: In progress"));
    ASSERT_TRUE(peer_->send("send big.txt\r"));
    ASSERT_TRUE(hp_->expect("Completed", std::chrono::seconds(60)));
    ASSERT_TRUE(hp_->expect(main_prompt));
    ASSERT_TRUE(peer_->expect(main_prompt));

    const Screen& screen = hp_->screen();
    EXPECT_EQ(screen.row(3), "           File name: BIG.TXT");
    EXPECT_EQ(screen.row(6), "           Receiving: Completed");
    EXPECT_EQ(screen.row(10), "          Last error: None");
    expect_tmux_agrees(*hp_);
    EXPECT_EQ(read_file(hp_directory / "BIG.TXT"), data);
    exit_program(*hp_);
    exit_program(*peer_);
}

}  // namespace
}  // namespace tarnel::test
