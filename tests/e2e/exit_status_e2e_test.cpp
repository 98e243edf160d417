// The exit status a script sees: 0 when all went well, 1 when the last exchange with the other
// side failed or was interrupted, 2 for a bad option; and SIGTERM or SIGHUP at the prompt,
// which end the program as EXIT would.

#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* keys;  // typed at the first prompt; nullptr: the program ends by itself
    int status;
};

class ExitStatusOf : public GenericSession, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatusOf, TheSession) {
    const ExitCase& c = GetParam();
    PtySession& session = start(c.arguments);
    // Without keys there is no prompt to wait for: the program runs its command tail, or refuses
    // the option, and ends.
    if (c.keys != nullptr) {
        ASSERT_TRUE(session.expect("Tarnel-MS>"));
        ASSERT_TRUE(session.send(c.keys));
    }
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(c.status)) << session.output();
    EXPECT_TRUE(session.terminal_restored());
}

// A send that finds no file already counts as a failed exchange, although nothing went over the
// line. The names become part of the test names, so they may hold letters and digits but no blanks
// or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusOf,
    testing::Values(ExitCase{"NothingExchanged", {}, "directory\rexit\r", 0},
                    ExitCase{"SendOfAMissingFile", {}, "send none.txt\rexit\r", 1},
                    // Only the exchanges count: a local command after the failure changes nothing.
                    ExitCase{
                        "LocalCommandAfterAFailure", {}, "send none.txt\rdirectory\rexit\r", 1},
                    ExitCase{"CommandTailThatFails", {"send", "none.txt"}, nullptr, 1},
                    ExitCase{"CommandTailThatSucceeds", {"directory"}, nullptr, 0},
                    ExitCase{"UnknownOption", {"--speed", "9600"}, nullptr, 2}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST_F(GenericSession, AnInterruptedReceiveEndsWithOne) {
    PtySession& session = start({"--com1", "pty"});
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("receive\r"));
    // Control-C must arrive during the transfer; sent earlier, it might just interrupt the command
    // line and leave the status at 0.
    ASSERT_TRUE(session.expect("Receiving: In progress"));
    ASSERT_TRUE(session.send("\x03"));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    // The interruption leads back to the prompt, and the later EXIT still reports it with 1.
    exit_program(session, 1);
}

struct InfoCase {
    const char* program;
    const char* option;
    const char* shown;
};

// Built on ProgramSessions because the program under test is itself a parameter here.
class InformationOption : public ProgramSessions, public testing::WithParamInterface<InfoCase> {};

// Nothing of the emulated PC starts: the text, status 0, the terminal untouched.
TEST_P(InformationOption, PrintsItsTextAndEnds) {
    const InfoCase& c = GetParam();
    PtySession& session = start_program(c.program, {c.option}, new_directory());
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_NE(session.output().find(c.shown), std::string::npos) << session.output();
    // No prompt in the output shows that the main loop was not reached.
    EXPECT_EQ(session.output().find("Tarnel-MS>"), std::string::npos);
    EXPECT_TRUE(session.terminal_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Options, InformationOption,
    testing::Values(InfoCase{"mstarnel-generic", "--help", "usage: "},
                    InfoCase{"mstarnel-generic", "-h", "  --help, -h "},
                    InfoCase{"mstarnel-generic", "--version",
                             "mstarnel-generic: Tarnel-MS V2.27\r\n"},
                    InfoCase{"mstarnel-rainbow", "--version", "mstarnel-rainbow: Tarnel-MS V2.27"},
                    InfoCase{"mstarnel-hp150", "-h", "usage: "},
                    InfoCase{"mstarnel-hp150", "--version", "mstarnel-hp150: Tarnel-MS V2.27"}),
    [](const testing::TestParamInfo<InfoCase>& info) {
        // The first nine characters, "mstarnel-", are dropped, and so are the hyphens, which test
        // names may not contain: "mstarnel-generic" with "--help" becomes "generichelp".
        std::string name = std::string(info.param.program).substr(9) + info.param.option;
        std::erase(name, '-');
        return name;
    });

struct SignalCase {
    const char* name;
    int signal_number;
};

class SignalAtThePrompt : public GenericSession, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalAtThePrompt, EndsTheProgramAsExitWould) {
    PtySession& session = start();
    // An open log makes the orderly end visible, through the closing message and the contents of
    // the file.
    ASSERT_TRUE(command(session, "log s.log"));
    // The failed send sets the status to 1, so the check at the end shows that a signal keeps the
    // result of the last exchange.
    ASSERT_TRUE(session.send("send none.txt\r"));
    ASSERT_TRUE(session.expect("?Unable to find file"));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("dir"));
    // The echo is awaited so that the signal finds a half-typed line; the "dir ^C" checked below
    // shows that it acts like the key.
    ASSERT_TRUE(session.expect("dir"));
    ::kill(session.pid(), GetParam().signal_number);
    // The program has to exit by itself with the status of the failed send, not be ended by the
    // signal.
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(1));
    EXPECT_TRUE(session.terminal_restored());
    EXPECT_NE(session.output().find("dir ^C"), std::string::npos) << session.output();
    EXPECT_NE(session.output().find("[closing log file]"), std::string::npos);
    // Nothing was received, so the log holds just 0x1A, the DOS end-of-file mark written on
    // closing.
    EXPECT_EQ(read_file(directory_ / "S.LOG"), "\x1A");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtThePrompt,
                         testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hangup", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return info.param.name;
                         });

class SignalInConnect : public ProgramSessions, public testing::WithParamInterface<const char*> {};

// In CONNECT the Control-C goes to the far host as the key would; then the program ends.
TEST_P(SignalInConnect, EndsTheProgramAsExitWould) {
    PtySession& session = start_program(GetParam(), {"--com1", "pty"}, new_directory());
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(command(session, "log s.log"));
    ASSERT_TRUE(session.send("connect\r"));
    // This text shows that the terminal is running, so the signal is met in CONNECT and not at the
    // prompt.
    ASSERT_TRUE(session.expect("C to return to PC]"));
    ::kill(session.pid(), SIGHUP);
    // No exchange has failed in this session, so the same orderly end gives 0 here.
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0)) << session.output();
    EXPECT_TRUE(session.terminal_restored());
    EXPECT_NE(session.output().find("[closing log file]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Builds, SignalInConnect,
                         testing::Values("mstarnel-generic", "mstarnel-rainbow", "mstarnel-hp150"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Drops "mstarnel-" and leaves the build's own name, such as "hp150",
                             // for the test name.
                             std::string name = std::string(info.param).substr(9);
                             return name;
                         });

}  // namespace
}  // namespace tarnel::test
