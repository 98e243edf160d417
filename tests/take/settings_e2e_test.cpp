// A command file, a macro and the start-up file run as a user runs them: the real generic
// program under a pseudo-terminal.

#include <filesystem>
#include <string>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

using SettingsSession = GenericSession;

TEST_F(SettingsSession, CommandFileWithEchoCommentsAndAnError) {
    write_file("SETUP.CMD",
               "; line settings for the lab host\r\n"
               "set take-echo on\r\n"
               "set send packet-length 95\r\n"
               "set send packet-length 50;as the host wants\r\n"
               "set timer on ; a blank ends a keyword, not a number\r\n"
               "set prompt Lab>\r\n"
               "status\r\n");
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("take setup.cmd\r"));
    // Each line feed is echoed when it is read: after the next prompt, or after a message.
    EXPECT_TRUE(session.expect("Tarnel-MS>\nset send packet-length 95\r\r\nIllegal packet length"));
    EXPECT_TRUE(session.expect("\nset send packet-length 50as the host wants\r\r\nTarnel-MS>"));
    EXPECT_TRUE(session.expect("\nset timer on  a blank ends a keyword, not a number\r"));
    EXPECT_TRUE(session.expect("Lab>\nstatus\r\r\n HEATH-19 emulation Off"));
    EXPECT_TRUE(
        session.expect(" Receive packet size: 94                 Send packet size: 50\r\n"));
    EXPECT_TRUE(session.expect(" Timer On "));
    EXPECT_TRUE(session.expect("Debug mode Off\r\n \r\nLab>"));
    exit_program(session);
}

TEST_F(SettingsSession, MacroDefinedShownAndRun) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(command(session, "define slow set send timeout 30,set receive timeout 40"));
    ASSERT_TRUE(session.send("show macros\r"));
    EXPECT_TRUE(session.expect("\r\n IBM = set timer on\\015set parity mark\\015"));
    EXPECT_TRUE(session.expect(
        "\r\n SLOW = set send timeout 30\\015set receive timeout 40\r\n\r\nTarnel-MS>"));
    ASSERT_TRUE(command(session, "do sl\x1b"));
    ASSERT_TRUE(session.send("status\r"));
    EXPECT_TRUE(
        session.expect(" Receive timeout (seconds): 40           Send timeout (seconds): 30"));
    exit_program(session);
}

// MSTARNEL.INI runs first, then the commands of the command line, then the program exits.
TEST_F(SettingsSession, StartUpFileAndCommandLine) {
    write_file("MSTARNEL.INI", "define zz set timer on\r\n");
    PtySession& session = start({"do", "zz,", "show", "macros,status"});
    EXPECT_TRUE(session.expect("\r\n ZZ = set timer on\r\n"));
    EXPECT_TRUE(session.expect(" Timer On "));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(session.terminal_restored());
}

}  // namespace
}  // namespace tarnel::test
