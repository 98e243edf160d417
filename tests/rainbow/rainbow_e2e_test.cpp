// mstarnel-rainbow under a pseudo-terminal: its greeting, the line speed from its setup and
// through SET BAUD on the host pty, CONNECT with the VT100 answers, the screen it keeps
// against what tmux shows, and transfers with mstarnel-generic on the status screen.

#include <gtest/gtest.h>
#include <termios.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/far_shell.h"
#include "tests/support/program_sessions.h"
#include "tests/support/tmux_screen.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr char greeting[] = "Rainbow Tarnel-MS V2.27\r\nType ? for help\r\n";
constexpr char main_prompt[] = "\r\nTarnel-MS>";

class RainbowProgram : public ProgramSessions {
  protected:
    PtySession& start_rainbow(std::vector<std::string> arguments = {}) {
        return start_program("mstarnel-rainbow", std::move(arguments), directory_);
    }

    // Connects and waits until the terminal runs: a key typed reaches the far end.
    void connect(PtySession& session, PtyLine& line) {
        ASSERT_TRUE(session.send("connect\r"));
        ASSERT_TRUE(session.expect("C to return to PC]"));
        ASSERT_TRUE(session.send("!"));
        ASSERT_TRUE(line.far_end.expect("!"));
    }

    const fs::path directory_ = new_directory();
};

speed_t line_speed(const PtyLine& line) {
    termios modes{};
    ::tcgetattr(line.slave_hold.get(), &modes);
    return ::cfgetospeed(&modes);
}

TEST_F(RainbowProgram, GreetsAsTheRainbow) {
    PtySession& session = start_rainbow();
    EXPECT_TRUE(session.expect(std::string(greeting) + main_prompt));
    exit_program(session);
}

TEST_F(RainbowProgram, StatusShowsTheSetupRateAndHeath19Off) {
    PtySession& session = start_rainbow();
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(session.expect(" HEATH-19 emulation Off"));
    EXPECT_TRUE(session.expect(" Baud rate is 9600 "));
    exit_program(session);
}

TEST_F(RainbowProgram, SetBaudSetsTheHostPtysSpeed) {
    PtyLine line = open_pty_line();
    PtySession& session = start_rainbow({"--com1", line.slave_path});
    ASSERT_TRUE(session.expect(main_prompt));
    EXPECT_EQ(line_speed(line), B9600);  // the setup's rate, from power-on
    ASSERT_TRUE(command(session, "set baud 1200"));
    EXPECT_EQ(line_speed(line), B1200);
    ASSERT_TRUE(command(session, "set baud 9600"));
    EXPECT_EQ(line_speed(line), B9600);
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(session.expect(" Baud rate is 9600 "));
    exit_program(session);
}

// The rate a serial device is opened at is the setup's rate from power-on.
TEST_F(RainbowProgram, TheLinesRateBecomesTheSetupRate) {
    PtyLine line = open_pty_line();
    PtySession& session = start_rainbow({"--com1", line.slave_path + ",1200"});
    ASSERT_TRUE(session.expect(main_prompt));
    EXPECT_EQ(line_speed(line), B1200);
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(session.expect(" Baud rate is 1200 "));
    exit_program(session);
}

TEST_F(RainbowProgram, SetBaud45Point5IsRefused) {
    PtySession& session = start_rainbow();
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(session.send("set baud 45.5\r"));
    EXPECT_TRUE(session.expect("45.5\r\r\n?Unsupported baud rate" + std::string(main_prompt)));
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(session.expect(" Baud rate is 9600 "));
    EXPECT_EQ(session.output().find("?Not confirmed"), std::string::npos);
    exit_program(session);
}

TEST_F(RainbowProgram, ConnectAnswersIdentificationAndTranslatesKeys) {
    PtyLine line = open_pty_line();
    PtySession& session = start_rainbow({"--com1", line.slave_path});
    ASSERT_TRUE(session.expect(main_prompt));
    connect(session, line);
    ASSERT_TRUE(line.far_end.send("\x1b[c"));
    EXPECT_TRUE(line.far_end.expect("\x1b[?6c"));
    ASSERT_TRUE(line.far_end.send("\x1b=ready"));
    ASSERT_TRUE(session.expect("ready"));
    ASSERT_TRUE(session.send("\x1bOu\x1b[A"));  // keypad 5 in application mode, cursor up
    EXPECT_TRUE(line.far_end.expect("\x1bOu\x1b[A"));
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect(main_prompt));
    exit_program(session);
}

// Print Screen prints the screen the Rainbow keeps; tmux, shown everything the program wrote
// to the host terminal, must show the same: after text from the host, and after rolling back
// and forward, which the firmware draws.
class KeptScreen : public RainbowProgram {
  protected:
    void print_and_compare(PtySession& session, PtyLine& line, const char* when) {
        ASSERT_TRUE(session.send("\x1b[1;5Q"));  // Ctrl+F2: Print Screen
        ASSERT_TRUE(session.send("!"));
        ASSERT_TRUE(line.far_end.expect("!"));  // the print is done before the next key
        const std::string all = read_file(printer_).value_or("");
        std::istringstream printed(all.substr(printed_));
        printed_ = all.size();
        std::vector<std::string> kept(24);
        for (int row = 0; row < 24; ++row) {
            std::getline(printed, kept[row]);
            ASSERT_FALSE(kept[row].empty() || kept[row].back() != '\r')
                << when << " row " << row + 1;
            kept[row].pop_back();
        }
        // What the program drew reaches the terminal a little later (its screen output is held
        // a few milliseconds), and anything from the host would roll the screen forward: tmux
        // is shown what has come until it agrees, a few times at most.
        std::optional<TmuxScreen> real;
        for (int look = 0; look < 10; ++look) {
            session.console().read_available();
            real = show_in_tmux(session.output(), 24, 80);
            ASSERT_TRUE(real.has_value());
            if (real->rows == kept) {
                break;
            }
        }
        for (int row = 0; row < 24; ++row) {
            EXPECT_EQ(kept[row], real->rows[static_cast<size_t>(row)])
                << when << " row " << row + 1;
        }
    }

    const fs::path printer_ = directory_ / "printer.txt";
    size_t printed_ = 0;
};

TEST_F(KeptScreen, IsWhatTmuxShows) {
    if (!tmux_available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    PtyLine line = open_pty_line();
    PtySession& session =
        start_rainbow({"--com1", line.slave_path, "--printer", printer_.string()});
    ASSERT_TRUE(session.expect(main_prompt));
    connect(session, line);
    std::string host_output = "\r\n$ ls\r\nREADME.md  build  platform\r\n";
    for (int i = 1; i <= 40; ++i) {
        host_output += "output line " + std::to_string(i) + "\r\n";
    }
    host_output += "\x1b[1m" + std::string(100, '=') + "\x1b[0m\r\n\x1b[5;20r\x1b[20;1H\n\n\x1b[r" +
                   "\x1b[3;40Hplaced\x1b[3;42H\x1b[K\x1b[1;1H\x1bM\x1bMtop\x1b[24;1H$ done";
    ASSERT_TRUE(line.far_end.send(host_output));
    ASSERT_TRUE(session.expect("$ done"));
    print_and_compare(session, line, "after the host's text");
    ASSERT_TRUE(session.send("\x1b[5~"));  // PageUp: Prev Screen
    print_and_compare(session, line, "after Prev Screen");
    ASSERT_TRUE(session.send("\x1b[6;2~"));  // Shift+PageDown: a line forward
    print_and_compare(session, line, "after a line forward");
    ASSERT_TRUE(session.send("\x1b[6~"));  // PageDown: Next Screen
    print_and_compare(session, line, "after Next Screen");
    ASSERT_TRUE(line.far_end.send(" and more"));
    ASSERT_TRUE(session.expect(" and more"));
    print_and_compare(session, line, "after more text at the cursor put back");
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect(main_prompt));
    exit_program(session);
}

// A shell on the Rainbow's line (a new pseudo-terminal, as a serial console login has it)
// prints 5 MB at once with cat: every character reaches the session log, with flow control
// (the shell's terminal stops and starts its output on XOFF and XON) and without.
class FastHost : public RainbowProgram, public testing::WithParamInterface<bool> {};

TEST_P(FastHost, ACatOfFiveMegabytesArrivesWholeInTheLog) {
    const bool flow_control = GetParam();
    std::string text;
    for (int line = 0; text.size() < 5'000'000; ++line) {
        text += "line " + std::to_string(line) + " of the text that the host prints at once\n";
    }
    write_file(directory_ / "big.txt", text);
    PtySession& session = start_rainbow({"--com1", "pty"});
    const std::optional<std::string> slave = session.console().expect_line("COM1 is ");
    ASSERT_TRUE(slave.has_value()) << session.output();
    FarShell shell(*slave, "far$ ");
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(command(session, "set parity space"));
    ASSERT_TRUE(
        command(session, flow_control ? "set flow-control xon/xoff" : "set flow-control none"));
    ASSERT_TRUE(command(session, "log session.log"));
    ASSERT_TRUE(session.send("connect\r"));
    // The firmware drops what comes before CONNECT: the shell's first prompt may be gone, a
    // new one is asked for.
    ASSERT_TRUE(session.expect("C to return to PC]"));
    ASSERT_TRUE(session.send("\r"));
    ASSERT_TRUE(session.expect("far$ "));
    ASSERT_TRUE(session.send("cat " + (directory_ / "big.txt").string() + "; echo END-OF-''CAT\r"));
    ASSERT_TRUE(session.expect("END-OF-CAT\r\n", std::chrono::seconds(300)));
    ASSERT_TRUE(session.expect("far$ "));
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect(main_prompt));
    ASSERT_TRUE(command(session, "close"));
    exit_program(session);
    std::string expected;
    for (char c : text) {
        expected += c == '\n' ? "\r\n" : std::string(1, c);
    }
    const std::string logged = read_file(directory_ / "SESSION.LOG").value_or("");
    const size_t start = logged.find("line 0 ");
    ASSERT_NE(start, std::string::npos);
    const size_t end = logged.find("END-OF-CAT", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - start, expected.size());
    EXPECT_TRUE(logged.compare(start, expected.size(), expected) == 0) << "the log differs";
}

INSTANTIATE_TEST_SUITE_P(FlowControl, FastHost, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "on" : "off";
                         });

std::string file_data(int lines) {
    std::string data;
    for (int i = 0; i < lines; ++i) {
        data += "line " + std::to_string(i) + " of the file\r\n";
    }
    return data;
}

// The Rainbow and a generic program on the two ends of one pseudo-terminal line.
class RainbowAndPeer : public RainbowProgram {
  protected:
    void start_both() {
        peer_ = &start_program("mstarnel-generic", {"--com1", "pty"}, peer_directory_);
        const std::optional<std::string> line = peer_->expect_line("COM1 is ");
        ASSERT_TRUE(line.has_value()) << peer_->output();
        ASSERT_TRUE(peer_->expect(main_prompt));
        rainbow_ = &start_rainbow({"--com1", *line});
        ASSERT_TRUE(rainbow_->expect(main_prompt));
        ASSERT_TRUE(command(*rainbow_, "set baud 19200"));
    }

    void expect_status_screen(const std::string& state_row) {
        const Screen& screen = rainbow_->screen();
        EXPECT_EQ(screen.row(6), state_row);
        EXPECT_EQ(screen.row(9), "   Number of retries: 0");
        EXPECT_EQ(screen.row(10), "          Last error: None");
        EXPECT_EQ(screen.row(11), "        Last warning: None");
        EXPECT_EQ(screen.row(18), "Tarnel-MS>");
        EXPECT_EQ(screen.row(23), "");  // the key line is gone from the Rainbow's last row
        EXPECT_NE(rainbow_->output().find(
                      "\x1b[24;1H\x1b[7m^X cancels file, ^Z cancels batch, ^E aborts protocol, "
                      "^C quits, Return retries\x1b[0m"),
                  std::string::npos);
    }

    const fs::path peer_directory_ = new_directory();
    PtySession* rainbow_ = nullptr;
    PtySession* peer_ = nullptr;
};

TEST_F(RainbowAndPeer, SendsWithTheStatusScreen) {
    const std::string data = file_data(250);
    write_file(directory_ / "DATA.TXT", data);
    start_both();
    ASSERT_TRUE(peer_->send("receive\r"));
    ASSERT_TRUE(rainbow_->send("send data.txt\r"));
    ASSERT_TRUE(rainbow_->expect("Completed", std::chrono::seconds(60)));
    ASSERT_TRUE(rainbow_->expect(main_prompt));
    ASSERT_TRUE(peer_->expect(main_prompt));
    EXPECT_EQ(rainbow_->screen().row(3), "           File name: DATA.TXT");
    EXPECT_EQ(rainbow_->screen().row(5), " Percent transferred: 100%");
    expect_status_screen("             Sending: Completed");
    EXPECT_EQ(read_file(peer_directory_ / "DATA.TXT"), data);
    exit_program(*rainbow_);
    exit_program(*peer_);
}

TEST_F(RainbowAndPeer, ReceivesWithTheStatusScreen) {
    const std::string data = file_data(250);
    write_file(peer_directory_ / "BACK.TXT", data);
    start_both();
    ASSERT_TRUE(rainbow_->send("receive\r"));
    // The Rainbow receives only while its port is open (what arrives before is dropped, and
    // with TIMER OFF nobody would send it again): the peer starts once it listens.
    ASSERT_TRUE(rainbow_->expect("Receiving: In progress"));
    ASSERT_TRUE(peer_->send("send back.txt\r"));
    ASSERT_TRUE(rainbow_->expect("Completed", std::chrono::seconds(60)));
    ASSERT_TRUE(rainbow_->expect(main_prompt));
    ASSERT_TRUE(peer_->expect(main_prompt));
    EXPECT_EQ(rainbow_->screen().row(3), "           File name: BACK.TXT");
    expect_status_screen("           Receiving: Completed");
    EXPECT_EQ(read_file(directory_ / "BACK.TXT"), data);
    exit_program(*rainbow_);
    exit_program(*peer_);
}

}  // namespace
}  // namespace tarnel::test
