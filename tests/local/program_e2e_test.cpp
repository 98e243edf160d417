// RUN, PUSH and the listing of the local commands, with the real program under a
// pseudo-terminal.

#include <sys/stat.h>
#include <termios.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

// Unlike the program's own prompt, so that a wait for one cannot be met by the other.
constexpr char inner_prompt[] = "inner$ ";

class ProgramEndToEnd : public GenericSession {
  protected:
    // Fixes the shell and its prompt, so that a test can wait for known text whatever the user's
    // own environment says.
    PtySession& start(std::vector<std::string> options = {}) {
        return GenericSession::start(std::move(options),
                                     {"SHELL=/bin/sh", std::string("PS1=") + inner_prompt, "ENV"});
    }

    // With ICANON off the terminal hands over characters as they are typed instead of whole edited
    // lines.
    static bool raw_mode(const PtySession& session) {
        return (session.terminal_attributes().c_lflag & ICANON) == 0;
    }
};

TEST_F(ProgramEndToEnd, RunHostProgramWithArguments) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    // The two blanks come out as one: the line is split into separate arguments, which echo joins
    // with a single blank.
    EXPECT_TRUE(command(session, "run echo one  two", "one two\r\n"));
    EXPECT_TRUE(command(session, "run nosuch-program x", "\r\nUnable to execute program"));
    exit_program(session);
}

TEST_F(ProgramEndToEnd, PushIntoAShellAndBack) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    // Read only after the prompt has appeared, as before that the program may not have set the
    // terminal yet. The two later checks wait for a prompt for the same reason.
    EXPECT_TRUE(raw_mode(session));
    ASSERT_TRUE(session.send("push\r"));
    ASSERT_TRUE(session.expect(inner_prompt));
    // The shell needs the terminal in line mode, so the program has to give up raw mode for as
    // long as the shell runs.
    EXPECT_FALSE(raw_mode(session));
    // The sum makes the answer differ from the typed text: "in-42" can come only from a shell that
    // evaluated it, not from the echo of this line.
    ASSERT_TRUE(session.send("echo in-$((40+2))\r"));
    EXPECT_TRUE(session.expect("in-42\r\n"));
    ASSERT_TRUE(session.send("exit\r"));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    EXPECT_TRUE(raw_mode(session));
    // The prompt works as before: "?" is taken at once, without a Return.
    ASSERT_TRUE(session.send("?"));
    EXPECT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("\x15"));
    exit_program(session);
}

TEST_F(ProgramEndToEnd, DeleteDirectoryAndSpace) {
    write_file("KEEP.TXT", "keep");
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("delete *.*\r"));
    ASSERT_TRUE(session.expect("Really erase *.*? "));
    ASSERT_TRUE(command(session, "no"));
    // The listing proves that the answer "no" kept the file, with its 4 bytes.
    ASSERT_TRUE(command(session, "directory", "\r\nKEEP     TXT\t 4\t "));
    ASSERT_TRUE(session.send("space\r"));
    EXPECT_TRUE(session.expect(" bytes total disk space\r\n"));
    EXPECT_TRUE(session.expect(" bytes available on disk\r\n"));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    exit_program(session);
}

TEST_F(ProgramEndToEnd, Dos1ListingAndRefusals) {
    write_file("TEST.TXT", std::string(1234, 'x'));
    std::tm local = {};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 84 and 6 are July 1984.
    local.tm_year = 84;
    local.tm_mon = 6;
    local.tm_mday = 5;
    local.tm_hour = 15;
    local.tm_min = 7;
    // Lets mktime find out whether daylight saving time holds on that date; a fixed wrong value
    // could move the listed time by an hour.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const utimbuf times = {when, when};
    ASSERT_EQ(::utime((directory_ / "TEST.TXT").c_str(), &times), 0);

    PtySession& session = start({"--dos", "1.25"});
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("directory\r"));
    // The match runs from the echoed command to the next prompt without a gap, so the file must be
    // the only entry and nothing may follow it.
    EXPECT_TRUE(
        session.expect("directory\r\r\nTEST     TXT\t 1234\t  7-05-84\t 3:07p\r\nTarnel-MS>"));
    // Each refusal is matched together with the prompt behind it, which shows that the program
    // goes on taking commands.
    ASSERT_TRUE(session.send("run echo x\r"));
    EXPECT_TRUE(session.expect("\r\nThis command works only for DOS 2.0 and above\r\nTarnel-MS>"));
    ASSERT_TRUE(session.send("push\r"));
    EXPECT_TRUE(session.expect("\r\nThis command works only for DOS 2.0 and above\r\nTarnel-MS>"));
    exit_program(session);
}

}  // namespace
}  // namespace tarnel::test
