// CONNECT to a real shell on the far side of a pseudo-terminal pair, the program under a
// pseudo-terminal of its own.

#include <termios.h>

#include <memory>
#include <string>

#include "tests/support/far_shell.h"
#include "tests/support/program_sessions.h"
#include "tests/support/small_disk.h"

namespace tarnel::test {
namespace {

constexpr char far_prompt[] = "far$ ";
constexpr char inner_prompt[] = "inner$ ";

class ConnectToShell : public GenericSession {
  protected:
    void SetUp() override { connect(); }

    // The program with more PC options, its commands typed before CONNECT.
    void connect(std::vector<std::string> options = {},
                 const std::vector<std::string>& commands = {}) {
        options.insert(options.begin(), {"--com1", "pty"});
        session_ = &start(std::move(options),
                          {"SHELL=/bin/sh", std::string("PS1=") + inner_prompt, "ENV"});
        const std::optional<std::string> line = session().console().expect_line("COM1 is ");
        ASSERT_TRUE(line.has_value()) << session().output();
        shell_ = std::make_unique<FarShell>(*line, far_prompt);
        ASSERT_TRUE(session().expect("Tarnel-MS>"));
        // Keys go out with the eighth bit set; SPACE parity clears it for a 7-bit host.
        ASSERT_TRUE(command(session(), "set parity space"));
        for (const std::string& line : commands) {
            ASSERT_TRUE(command(session(), line));
        }
        ASSERT_TRUE(session().send("connect\r"));
        ASSERT_TRUE(session().expect("[Connecting to host, type Control-] C to return to PC]"));
        ASSERT_TRUE(session().expect(far_prompt));
    }

    void TearDown() override {
        if (session_ && !HasFatalFailure()) {
            EXPECT_TRUE(
                session().send("\x1d"
                               "c"));
            EXPECT_TRUE(session().expect("Tarnel-MS>"));
            exit_program(session());
        }
    }

    PtySession& session() { return *session_; }

    bool raw_mode() const { return (session_->terminal_attributes().c_lflag & ICANON) == 0; }

  private:
    PtySession* session_ = nullptr;
    std::unique_ptr<FarShell> shell_;
};

TEST_F(ConnectToShell, EchoComesBack) {
    // The quotes keep the shell's output apart from the echo of the typed line.
    ASSERT_TRUE(session().send("echo hel''lo\r"));
    EXPECT_TRUE(session().expect("\nhello\r\n"));
    EXPECT_TRUE(session().expect(far_prompt));
}

TEST_F(ConnectToShell, ShellPrintingMuchLosesNothing) {
    ASSERT_TRUE(session().send(
        "i=0; while [ $i -lt 2000 ]; do echo line$i; i=$((i+1)); done; echo d''one\r"));
    EXPECT_TRUE(session().expect("line0\r\n"));
    EXPECT_TRUE(session().expect("line1999\r\ndone\r\n"));
    const std::string& out = session().output();
    // Every line, in order, after the echo of the command.
    size_t at = out.find("line0\r\n");
    for (int i = 0; i < 2000 && at != std::string::npos; ++i) {
        at = out.find("\nline" + std::to_string(i) + "\r\n", at - 1);
        EXPECT_NE(at, std::string::npos) << "line" << i;
    }
}

TEST_F(ConnectToShell, HelpThenStatusOverTheTerminal) {
    ASSERT_TRUE(session().send("\x1d?"));
    EXPECT_TRUE(session().expect(" Typing the escape character will send it to the host\r\n"));
    EXPECT_TRUE(session().expect("Command>"));
    ASSERT_TRUE(session().send("s"));
    EXPECT_TRUE(session().expect("Parity SPACE"));
    EXPECT_TRUE(session().expect("Type space to continue"));
    ASSERT_TRUE(session().send(" echo ba''ck\r"));
    EXPECT_TRUE(session().expect("\nback\r\n"));
}

// P runs the command interpreter: a host shell on the program's own terminal, in its normal
// mode, and raw mode again after it.
TEST_F(ConnectToShell, PushFromTheTerminalAndBack) {
    ASSERT_TRUE(raw_mode());
    ASSERT_TRUE(session().send("\x1dp"));
    ASSERT_TRUE(session().expect(inner_prompt));
    EXPECT_FALSE(raw_mode());
    ASSERT_TRUE(session().send("echo in-$((40+2))\r"));
    EXPECT_TRUE(session().expect("in-42\r\n"));
    ASSERT_TRUE(session().send("exit\r"));
    EXPECT_TRUE(session().expect("Type space to continue"));
    EXPECT_TRUE(raw_mode());
    ASSERT_TRUE(session().send(" echo ag''ain\r"));
    EXPECT_TRUE(session().expect("\nagain\r\n"));
}

// The log on a tmpfs of 64 KiB (B:) while the shell prints 140 KB: one word when the disk is
// full, the log ended with the records that reached it; a read-only one (C:) refuses the log.
class LogOnSmallDisks : public ConnectToShell {
  protected:
    void SetUp() override {
        if (!full_.mounted() || !read_only_.mounted()) {
            GTEST_SKIP() << full_.why_not() << read_only_.why_not();
        }
        connect({"--drive", "B=" + full_directory_.string(), "--drive",
                 "C=" + read_only_directory_.string()},
                {"log b:session.log"});
    }

    const std::filesystem::path full_directory_ = new_directory();
    const std::filesystem::path read_only_directory_ = new_directory();
    const SmallDisk full_{full_directory_, 64, SmallDisk::writable};
    const SmallDisk read_only_{read_only_directory_, 64, SmallDisk::read_only};
};

TEST_F(LogOnSmallDisks, AFullOneIsToldOnceAndAReadOnlyOneRefusesTheLog) {
    ASSERT_TRUE(
        session().send("yes 0123456789012345678901234567890123456789012345678901234567890123"
                       "456789 | head -n 2000; echo d''one\r"));
    ASSERT_TRUE(session().expect("\ndone\r\n"));
    ASSERT_TRUE(
        session().send("\x1d"
                       "c"));
    ASSERT_TRUE(session().expect("Tarnel-MS>"));
    const std::string& out = session().output();
    const size_t told = out.find("?Unable to write log file");
    ASSERT_NE(told, std::string::npos);
    EXPECT_EQ(out.find("?Unable to write log file", told + 1), std::string::npos);
    EXPECT_TRUE(command(session(), "close", "?No capture file open"));
    const std::optional<std::string> log = read_file(full_directory_ / "SESSION.LOG");
    ASSERT_TRUE(log.has_value());
    EXPECT_GT(log->size(), 0u);
    EXPECT_LE(log->size(), 64u * 1024);
    EXPECT_EQ(log->size() % 128, 0u);
    EXPECT_TRUE(command(session(), "log c:session.log", "?Unable to create log file"));
    ASSERT_TRUE(session().send("connect\r"));  // as the test's end expects it
    ASSERT_TRUE(session().expect("[Connecting to host, type Control-] C to return to PC]"));
}

}  // namespace
}  // namespace tarnel::test
