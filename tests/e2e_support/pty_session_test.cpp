#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tarnel::test {
namespace {

using namespace std::chrono_literals;

// Only the command is set here; every other option keeps its default.
SessionOptions shell(std::string script) {
    return {.argv = {"/bin/sh", "-c", std::move(script)}};
}

TEST(PtySession, TypedLinesAreEchoedAndAnswered) {
    PtySession session({.argv = {"/bin/cat"}});
    // The console turns the Return into a line feed on input and writes a line feed as "\r\n", so
    // these six bytes show as seven, twice.
    ASSERT_TRUE(session.send("hello\r"));
    // The cooked console echoes the line, then cat writes it back: two matches in order.
    ASSERT_TRUE(session.expect("hello\r\n"));
    ASSERT_TRUE(session.expect("hello\r\n"));
    EXPECT_EQ(session.output(), "hello\r\nhello\r\n");
    // Empty because the two matches together used up all the output.
    EXPECT_EQ(session.unmatched_output(), "");
}

TEST(PtySession, ExpectFailsWhenTheTextDoesNotComeAndKeepsItsPlace) {
    // read holds the script between the two words, so "second" cannot appear during the 50 ms
    // wait, however slow or fast the machine is.
    PtySession session(shell("echo first; read line; echo second"));
    ASSERT_TRUE(session.expect("first"));
    ::testing::AssertionResult missing = session.expect("second", 50ms);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("\"second\" not seen"), std::string::npos);
    ASSERT_TRUE(session.send("\r"));
    // Found only if the failed wait above left the place in the output where it was.
    EXPECT_TRUE(session.expect("second"));
}

TEST(PtySession, ExpectLineGivesTheRestOfTheLine) {
    // Three endings: text after the match, nothing after it, and a line that never ends. tr
    // removes the last line feed, so "unended" does arrive, but its rest cannot be called a whole
    // line.
    PtySession session(
        shell("echo 'COM1 is /dev/pts/99'; echo 'COM2 is'; echo unended | tr -d '\\n'"));
    EXPECT_EQ(session.expect_line("COM1 is "), "/dev/pts/99");
    EXPECT_EQ(session.expect_line("COM2 is"), "");
    EXPECT_EQ(session.expect_line("unen", 2s), std::nullopt);
}

TEST(PtySession, ExpectAfterTheProgramEndedSeesEverythingItWrote) {
    PtySession session(shell("echo last words"));
    // The shell may be gone before this first read, and its output must still be found.
    EXPECT_TRUE(session.expect("last words"));
    EXPECT_FALSE(session.expect("more", 2s));
    EXPECT_TRUE(session.console().closed());
}

TEST(PtySession, LongInputAnsweredAsItGoesDoesNotStall) {
    // More than the pty buffers hold both ways: sending must read the answers as it goes.
    // Without echo, as the kernel drops echoes that it cannot write out in time.
    PtySession session(shell("stty -echo; echo ready; exec cat"));
    // "ready" is printed after stty, so seeing it proves that echo is off before the input starts.
    ASSERT_TRUE(session.expect("ready\r\n"));
    std::string input;
    // Each line has 60 letters, a space, its number and a Return, 130890 bytes in all. The lines
    // stay short because a cooked console limits the length of one line.
    for (int line = 0; line < 2000; ++line) {
        input +=
            std::string(60, static_cast<char>('a' + line % 26)) + " " + std::to_string(line) + "\r";
    }
    ASSERT_TRUE(session.send(input));
    ASSERT_TRUE(session.expect(" 1999\r\n"));
    // Each Return comes back from cat as "\r\n", one byte more than was sent, hence the 2000 for
    // 2000 lines.
    EXPECT_EQ(session.output().size(), std::string("ready\r\n").size() + input.size() + 2000);
}

TEST(PtySession, OutputIsCompleteOnceTheProgramHasEnded) {
    // Prints 50000 zeros without a line end. wait_exit has to read while it waits: a program
    // blocked on a full terminal buffer would never reach its end.
    PtySession session(shell("printf '%050000d' 0"));
    ASSERT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_EQ(session.output(), std::string(50000, '0'));
}

struct ExitCase {
    const char* script;
    ExitStatus status;
};

// GoogleTest finds this by its name and shows the script in messages instead of the raw bytes of
// the struct.
void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.script;
}

class ExitCases : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCases, StatusIsReported) {
    PtySession session(shell(GetParam().script));
    EXPECT_EQ(session.wait_exit(), GetParam().status);
    // Asking again gives the same answer.
    EXPECT_EQ(session.wait_exit(0ms), GetParam().status);
}

// In the last case $$ is the shell's own process number, so the shell itself dies of the signal
// instead of returning a code. Cases are named by index because the scripts hold characters that
// test names may not.
INSTANTIATE_TEST_SUITE_P(PtySession, ExitCases,
                         ::testing::Values(ExitCase{"exit 0", ExitStatus::exited_with(0)},
                                           ExitCase{"exit 3", ExitStatus::exited_with(3)},
                                           ExitCase{"kill -TERM $$",
                                                    ExitStatus::killed_by(SIGTERM)}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(PtySession, WaitExitTimesOutWhileTheProgramRuns) {
    PtySession session({.argv = {"/bin/cat"}});
    // A timeout is not a final answer: the same session is asked again below and then gives the
    // real status.
    EXPECT_EQ(session.wait_exit(20ms), std::nullopt);
    // End of file on the cooked console ends cat.
    ASSERT_TRUE(session.send("\x04"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
}

TEST(PtySession, ConsoleHasTheWindowSize) {
    PtySession session(shell("stty size"));
    // stty prints rows before columns: 25 lines of 80.
    EXPECT_TRUE(session.expect("25 80\r\n"));
}

TEST(PtySession, EnvironmentAndWorkingDirectoryAreGiven) {
    ::setenv("PTY_SESSION_TEST_REMOVED", "still here", 1);
    // An entry with "=" sets a variable, and a bare name removes one. The removed variable is set
    // in the test's own process first, so without the removal the shell would inherit it and print
    // "still here".
    PtySession session(
        {.argv = {"/bin/sh", "-c",
                  "echo \"[$PTY_SESSION_TEST_SET][$PTY_SESSION_TEST_REMOVED]\"; pwd"},
         .environment = {"PTY_SESSION_TEST_SET=value", "PTY_SESSION_TEST_REMOVED"},
         .working_directory = "/"});
    EXPECT_TRUE(session.expect("[value][]\r\n/\r\n"));
    ::unsetenv("PTY_SESSION_TEST_REMOVED");
}

TEST(PtySession, ScreenShowsWhatWasDrawn) {
    // The erase removes "junk". Positions in the sequences count from 1 and rows here from 0, so
    // 5;10 puts "Hi" in row 4 after nine blanks, and 25;1 is row 24.
    PtySession session(shell("printf 'junk\\033[2J\\033[5;10HHi\\033[25;1Hstatus'"));
    ASSERT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
    const Screen& screen = session.screen();
    EXPECT_EQ(screen.row(0), "");
    EXPECT_EQ(screen.row(4), "         Hi");
    EXPECT_EQ(screen.row(24), "status");
}

TEST(PtySession, TerminalAttributesShowWhatTheProgramLeft) {
    PtySession raw(shell("stty raw -echo"));
    ASSERT_EQ(raw.wait_exit(), ExitStatus::exited_with(0));
    // False only when both bits are off.
    EXPECT_FALSE(raw.terminal_attributes().c_lflag & (ICANON | ECHO));
    EXPECT_FALSE(raw.terminal_restored());
    // The attributes from before the program ran are kept apart from the ones it left.
    EXPECT_TRUE(raw.initial_attributes().c_lflag & ICANON);

    PtySession restoring(shell("saved=$(stty -g); stty raw -echo; stty \"$saved\""));
    ASSERT_EQ(restoring.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(restoring.terminal_restored());
}

TEST(PtySession, ProgramThatCannotStartThrows) {
    // A failed exec or a missing working directory must reach the caller as an exception;
    // otherwise it would look like a program that ended at once.
    EXPECT_THROW(PtySession({.argv = {"/nonexistent/program"}}), std::system_error);
    EXPECT_THROW(PtySession({.argv = {"/bin/cat"}, .working_directory = "/nonexistent"}),
                 std::system_error);
}

TEST(PtySession, DestructionEndsTheProgram) {
    pid_t pid;
    {
        PtySession session({.argv = {"/bin/cat"}});
        pid = session.pid();
        // Signal 0 sends nothing and only asks whether the process exists. One that had ended
        // without being reaped would still be found.
        ASSERT_EQ(::kill(pid, 0), 0);
    }
    // Reaped, so the process no longer exists.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(PtyLine, CarriesBytesUnchangedInBothDirections) {
    PtyLine line = open_pty_line();
    UniqueFd program_fd(::open(line.slave_path.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(program_fd.valid());
    PtyStream program_end(std::move(program_fd));
    // The length is given because the zero byte would otherwise end the text. A cooked terminal
    // would change or act on several of these bytes: line ends, Control-C, the flow control
    // characters and DEL.
    const std::string bytes("a\r\nb\x03\x11\x13\x7f\xff\x00z", 11);
    ASSERT_TRUE(program_end.send(bytes));
    ASSERT_TRUE(line.far_end.expect_bytes(bytes.size()));
    EXPECT_EQ(line.far_end.output(), bytes);

    ASSERT_TRUE(line.far_end.send(bytes));
    ASSERT_TRUE(program_end.expect_bytes(bytes.size()));
    EXPECT_EQ(program_end.output(), bytes);
}

TEST(PtyLine, FarEndSeesTheLineCloseOnceNothingHoldsIt) {
    PtyLine line = open_pty_line();
    // While this descriptor is open the line counts as in use, so the far end would see no close.
    line.slave_hold.reset();
    EXPECT_FALSE(line.far_end.expect("x", 2s));
    EXPECT_TRUE(line.far_end.closed());
}

TEST(BuildProgram, NamesProgramsOfThisBuildTree) {
    EXPECT_EQ(::access(build_program("pty_session_tests").c_str(), X_OK), 0);
}

}  // namespace
}  // namespace tarnel::test
