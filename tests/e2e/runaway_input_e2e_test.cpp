// The programs under a pseudo-terminal, given input that once kept them busy for ever or ran
// only part of it: a macro that runs itself, CONNECT with the keyboard at its end, a command
// text longer than fits.

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

class RunawayInput : public ProgramSessions {
  protected:
    // The program with the keys, through a pipe that ends after them, as its keyboard and the
    // pseudo-terminal as its screen.
    PtySession& start_with_keys(const std::string& program, const std::string& keys) {
        piped_ = std::make_unique<PtySession>(SessionOptions{
            .argv = {"/bin/sh", "-c", "printf '" + keys + "' | exec \"$0\" --com1 pty",
                     build_program(program)},
            .working_directory = directory_.string()});
        return *piped_;
    }

    const std::filesystem::path directory_ = new_directory();

  private:
    std::unique_ptr<PtySession> piped_;  // ended before the directory is removed
};

TEST_F(RunawayInput, AMacroThatRunsItselfEndsWithAMessage) {
    PtySession& session = start_program("mstarnel-generic", {}, directory_);
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(command(session, "define loop do loop"));
    ASSERT_TRUE(command(session, "do loop", "\r\n?Macros call each other too deeply"));
    exit_program(session);
}

// No escape character can come from a keyboard that has ended: CONNECT ends as EXIT would,
// closing the log, in every build, also after the escape character itself.
TEST_F(RunawayInput, ConnectWithTheKeyboardAtItsEndEndsAsExitWould) {
    for (const char* program : {"mstarnel-generic", "mstarnel-rainbow", "mstarnel-hp150"}) {
        for (const char* keys : {"log s.log\\rconnect\\r", "log s.log\\rconnect\\r\\035"}) {
            SCOPED_TRACE(std::string(program) + " " + keys);
            PtySession& session = start_with_keys(program, keys);
            EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
            EXPECT_NE(session.output().find("[closing log file]"), std::string::npos)
                << session.output();
            EXPECT_TRUE(std::filesystem::exists(directory_ / "S.LOG"));
            std::filesystem::remove(directory_ / "S.LOG");
        }
    }
}

TEST_F(RunawayInput, ACommandTextLongerThanFitsRunsNothing) {
    const std::string tail = "set timer on" + std::string(100, ',') + "log too.log";
    PtySession& session = start_program("mstarnel-generic", {tail}, directory_);
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(2));
    EXPECT_NE(session.output().find(
                  "Command text too long: at most 122 characters fit after the options"),
              std::string::npos)
        << session.output();
    EXPECT_TRUE(session.terminal_restored());
    EXPECT_FALSE(std::filesystem::exists(directory_ / "TOO.LOG"));
}

}  // namespace
}  // namespace tarnel::test
