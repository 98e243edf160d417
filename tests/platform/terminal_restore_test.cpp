// The runner leaves the terminal as it found it on every way out. The probe program runs on
// a pseudo-terminal; the test looks at the terminal's state while it runs and after it ended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace tarnel::test {
namespace {

SessionOptions probe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PC_PROBE_PATH);
    return {.argv = std::move(arguments)};
}

struct EndCase {
    const char* name;
    const char* tail;
    int signal_number;  // sent when non-zero
    const char* keys;   // typed when non-null
    ExitStatus end;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalRestore : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalRestore, EveryWayOutPutsTheTerminalBack) {
    const EndCase& c = GetParam();
    PtySession session(probe({c.tail}));
    ASSERT_TRUE(session.expect("ready"));
    termios running = session.terminal_attributes();
    EXPECT_EQ(running.c_lflag & (ECHO | ICANON | ISIG), 0u) << "raw while the program runs";
    EXPECT_EQ(running.c_oflag & OPOST, 0u);
    if (c.signal_number != 0) {
        ::kill(session.pid(), c.signal_number);
    }
    if (c.keys != nullptr) {
        ASSERT_TRUE(session.send(c.keys));
    }
    EXPECT_EQ(session.wait_exit(), c.end) << printable(session.output());
    EXPECT_TRUE(session.terminal_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TerminalRestore,
    // SIGTERM and SIGHUP come as a Control-C, which the probe leaves to MS-DOS's default
    // handler: the end of the program.
    ::testing::Values(EndCase{"Term", "wait", SIGTERM, nullptr, ExitStatus::exited_with(0)},
                      EndCase{"Hangup", "wait", SIGHUP, nullptr, ExitStatus::exited_with(0)},
                      EndCase{"Interrupt", "wait", SIGINT, nullptr, ExitStatus::killed_by(SIGINT)},
                      EndCase{"ControlC", "wait", 0, "ab\x03", ExitStatus::exited_with(0)},
                      EndCase{"Exit", "exit 5", 0, "x", ExitStatus::exited_with(5)},
                      EndCase{"Exception", "throw", 0, "x", ExitStatus::exited_with(70)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRestore, ControlCIsShownAsMsDosShowsIt) {
    PtySession session(probe({"wait"}));
    ASSERT_TRUE(session.expect("ready"));
    ASSERT_TRUE(session.send("ab\x03"));
    EXPECT_TRUE(session.expect("ab^C\r\n"));
}

TEST(TerminalRestore, ABadOptionLeavesTheTerminalAlone) {
    PtySession session(probe({"--speed", "9600"}));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(2));
    EXPECT_EQ(session.output().find("ready"), std::string::npos);
    EXPECT_NE(session.output().find("usage:"), std::string::npos) << session.output();
    EXPECT_TRUE(session.terminal_restored());
}

// The process started by a shell with job control, so that a stop is not discarded as it is
// in an orphaned process group; the shell says when the program has stopped and continues it
// (fg) once a line is typed.
pid_t child_of(pid_t parent) {
    const std::string path =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    std::ifstream children(path);
    pid_t child = -1;
    children >> child;
    return child;
}

TEST(TerminalRestore, AStopGivesTheTerminalBackAndTheContinuationTakesItAgain) {
    const std::string script =
        std::string("set -m; ") + PC_PROBE_PATH + " wait; echo stopped; read line; fg";
    PtySession session({.argv = {"/bin/bash", "--norc", "--noprofile", "-c", script}});
    ASSERT_TRUE(session.expect("ready"));
    const pid_t probe = child_of(session.pid());
    ASSERT_GT(probe, 0);
    ::kill(probe, SIGTSTP);
    ASSERT_TRUE(session.expect("stopped"));
    EXPECT_TRUE(session.terminal_restored()) << "while stopped";
    ASSERT_TRUE(session.send("\n"));
    ASSERT_TRUE(session.expect(PC_PROBE_PATH));  // fg names the job it continues
    // The continued probe sets the modes again in its own time; nothing tells when.
    const auto deadline = std::chrono::steady_clock::now() + default_timeout;
    while ((session.terminal_attributes().c_lflag & ICANON) &&
           std::chrono::steady_clock::now() < deadline) {
        ::usleep(10000);
    }
    EXPECT_EQ(session.terminal_attributes().c_lflag & (ECHO | ICANON | ISIG), 0u)
        << "raw again once continued";
    ASSERT_TRUE(session.send("ab\x03"));
    EXPECT_TRUE(session.expect("ab^C"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
}

TEST(RunPc, APtyLineCarriesBothWays) {
    PtySession session(probe({"--com1", "pty", "relay"}));
    std::optional<std::string> name = session.expect_line("COM1 is ");
    ASSERT_TRUE(name.has_value()) << session.output();
    ASSERT_TRUE(session.expect("ready\r\n"));
    UniqueFd far_end_fd(::open(name->c_str(), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(far_end_fd.valid()) << *name;
    PtyStream far_end(std::move(far_end_fd));
    ASSERT_TRUE(far_end.send("from line"));
    EXPECT_TRUE(session.expect("from line"));
    ASSERT_TRUE(session.send("typed"));
    ASSERT_TRUE(far_end.expect_bytes(5));
    EXPECT_EQ(far_end.output(), "typed");
    ASSERT_TRUE(session.send("\x1d"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
}

TEST(RunPc, ALineThatCannotBeOpenedIsToldAndTheProgramDoesNotStart) {
    PtySession session(probe({"--com1", "/dev/no-such-line", "port"}));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(2));
    EXPECT_NE(
        session.output().find("COM1: cannot open /dev/no-such-line: No such file or directory"),
        std::string::npos)
        << session.output();
    EXPECT_EQ(session.output().find("ready"), std::string::npos) << session.output();
}

TEST(EndOfInput, AKeyboardThatIsNoTerminalEndsTheProgramAtItsEnd) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::close(input[1]);
        ::close(output[0]);
        ::execl(PC_PROBE_PATH, PC_PROBE_PATH, "wait", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::write(input[1], "typed", 5);
    ::close(input[1]);
    // The probe should end by itself; one that does not is ended after a while.
    UniqueFd exit_watch(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    pollfd watch{exit_watch.get(), POLLIN, 0};
    const bool ended = ::poll(&watch, 1, static_cast<int>(default_timeout.count())) == 1;
    if (!ended) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(ended) << "the probe still ran after the end of its input";
    char buffer[64] = {};
    ssize_t n = ::read(output[0], buffer, sizeof buffer - 1);
    ::close(output[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "ready\r\ntyped");
}

}  // namespace
}  // namespace tarnel::test
