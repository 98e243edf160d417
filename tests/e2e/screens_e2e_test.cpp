// The user's terminal around the program: the Rainbow and HP-150 builds draw on the host's
// alternate screen and give the user's screen back on every way out, telling the lines' names
// again; in every build, what follows the program (or a host program it runs) starts on a
// fresh line.

#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

constexpr char enter_alternate[] = "\x1b[?1049h";
constexpr char leave_alternate[] = "\x1b[?1049l";

enum class WayOut { exit, terminate, quit };

struct ScreenCase {
    const char* name;
    const char* program;
    WayOut way_out;
    bool alternate;  // the build uses the alternate screen
};

class ScreensOf : public ProgramSessions, public testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreensOf, TheUsersScreenComesBackWithTheLineNames) {
    const ScreenCase& c = GetParam();
    PtySession& session = start_program(c.program, {"--com1", "pty"}, new_directory());
    const std::optional<std::string> line = session.console().expect_line("COM1 is ");
    ASSERT_TRUE(line.has_value()) << session.output();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    const std::string& shown = session.output();
    const size_t entered = shown.find(enter_alternate);
    EXPECT_EQ(entered != std::string::npos, c.alternate);
    if (c.alternate) {
        EXPECT_LT(entered, shown.find("Tarnel-MS V2.27"))
            << "the banner goes on the alternate screen";
    }
    switch (c.way_out) {
        case WayOut::exit:
            ASSERT_TRUE(session.send("exit\r"));
            break;
        case WayOut::terminate:
            ::kill(session.pid(), SIGTERM);
            break;
        case WayOut::quit:
            ::kill(session.pid(), SIGQUIT);
            break;
    }
    ASSERT_TRUE(session.wait_exit().has_value());
    EXPECT_TRUE(session.terminal_restored());
    const size_t left = shown.rfind(leave_alternate);
    if (!c.alternate) {
        EXPECT_EQ(left, std::string::npos);
        return;
    }
    ASSERT_NE(left, std::string::npos) << "the user's screen is not given back";
    EXPECT_GT(left, entered);
    if (c.way_out != WayOut::quit) {
        EXPECT_NE(shown.find("COM1 is " + *line, left), std::string::npos)
            << "the line's name is not told again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, ScreensOf,
    testing::Values(ScreenCase{"RainbowExit", "mstarnel-rainbow", WayOut::exit, true},
                    ScreenCase{"RainbowTerm", "mstarnel-rainbow", WayOut::terminate, true},
                    ScreenCase{"RainbowQuit", "mstarnel-rainbow", WayOut::quit, true},
                    ScreenCase{"Hp150Exit", "mstarnel-hp150", WayOut::exit, true},
                    ScreenCase{"Hp150Term", "mstarnel-hp150", WayOut::terminate, true},
                    ScreenCase{"GenericExit", "mstarnel-generic", WayOut::exit, false}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

struct FreshLineCase {
    const char* name;
    const char* program;
    const char* command;
    // What the terminal gets after the command: the echo of its Return leaves the cursor at
    // the line's start, and the new line after it keeps the line from being overwritten.
    const char* then;
};

class FreshLine : public ProgramSessions, public testing::WithParamInterface<FreshLineCase> {};

TEST_P(FreshLine, FollowsTheCommandThatHandsTheTerminalOn) {
    const FreshLineCase& c = GetParam();
    PtySession& session = start_program(c.program, {}, new_directory());
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send(std::string(c.command) + "\r"));
    ASSERT_TRUE(session.expect(std::string(c.command) + c.then)) << session.output();
    if (std::string(c.command) != "exit") {
        ASSERT_TRUE(session.expect("Tarnel-MS>"));
        ASSERT_TRUE(session.send("exit\r"));
    }
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FreshLine,
    testing::Values(FreshLineCase{"GenericExit", "mstarnel-generic", "exit", "\r\r\n"},
                    FreshLineCase{"GenericRun", "mstarnel-generic", "run echo hi", "\r\r\nhi"},
                    FreshLineCase{"Hp150Run", "mstarnel-hp150", "run echo hi", "\r\r\nhi"}),
    [](const testing::TestParamInfo<FreshLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tarnel::test
