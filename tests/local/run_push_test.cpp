/*
 * Types RUN and PUSH command lines into the program and checks two things: the argument lists of
 * the host programs that the fake runner recorded, and the text on the screen. A refused command
 * has to leave its message and, where the list is checked, no recorded run.
 */
#include <string>
#include <vector>

#include "tests/support/local_fixture.h"

namespace {

using Argv = std::vector<std::string>;

class RunPush : public LocalCommandTest {};

TEST_F(RunPush, RunsAHostProgramWithItsArguments) {
    // The doubled blank must not yield an empty argument.
    run("run ls -l  /tmp\r");
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0], (Argv{"/host/bin/ls", "-l", "/tmp"}));
}

// The block stays shrunk, and MS-DOS has room for the next program too.
TEST_F(RunPush, RunsTwice) {
    run("run echo one\rrun echo two\r");
    EXPECT_EQ(runner.runs,
              (std::vector<Argv>{{"/host/bin/echo", "one"}, {"/host/bin/echo", "two"}}));
}

TEST_F(RunPush, NamesAreFoundInAnyCase) {
    run("run LS\r");
    EXPECT_EQ(runner.runs, (std::vector<Argv>{{"/host/bin/ls"}}));
}

TEST_F(RunPush, MissingProgram) {
    const std::string screen = run("run nosuch arg\r");
    EXPECT_NE(screen.find("\r\nUnable to execute program"), std::string::npos);
    EXPECT_TRUE(runner.runs.empty());
    // The word behind the missing program's name belongs to that program, so the parser must not
    // complain about it as well.
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

TEST_F(RunPush, ProgramThatCannotStart) {
    // The name is found this time, and only the start itself fails; the user sees the same message
    // as for a missing program.
    runner.exit_status = -1;
    const std::string screen = run("run ls\r");
    EXPECT_NE(screen.find("\r\nUnable to execute program"), std::string::npos);
}

// A file on a drive that is no program of the emulated machine.
TEST_F(RunPush, DataFileIsNoProgram) {
    pc.write_file("DATA.COM", "plain text");
    const std::string screen = run("run data.com\r");
    EXPECT_NE(screen.find("\r\nUnable to execute program"), std::string::npos);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(RunPush, WithoutProgramName) {
    const std::string screen = run("run\r");
    EXPECT_NE(screen.find("\r\nMust specify program name"), std::string::npos);
}

TEST_F(RunPush, DiskCheckWithATail) {
    // The name is given without a drive, and the disk report on the screen shows that the program
    // was found and run.
    const std::string screen = run("run chkdsk.com a:\r");
    EXPECT_NE(screen.find("bytes total disk space"), std::string::npos);
}

TEST_F(RunPush, InterpreterHandsTextToTheHostShell) {
    // Everything behind /c reaches the host shell as one argument, unlike the words behind a host
    // program's name, which are split.
    run("run z:\\command.com /c echo hi there\r");
    EXPECT_EQ(runner.runs, (std::vector<Argv>{{"/host/bin/sh", "-c", "echo hi there"}}));
}

TEST_F(RunPush, PushStartsTheInterpreter) {
    const std::string screen = run("push\r");
    // Without a tail the shell gets no "-c", so it starts as an interactive one.
    EXPECT_EQ(runner.runs, (std::vector<Argv>{{"/host/bin/sh"}}));
    EXPECT_EQ(count_of(screen, "Unable"), 0);
}

TEST_F(RunPush, PushTakesNoOperand) {
    const std::string screen = run("push now\r");
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(RunPush, Dos1RefusesBoth) {
    // The version has to be set before the commands run. Two messages mean one for each command,
    // and no "?Not confirmed" means that the refused RUN leaves no complaint about its operand.
    use_dos_1();
    const std::string screen = run("run ls\rpush\r");
    EXPECT_EQ(count_of(screen, "\r\nThis command works only for DOS 2.0 and above"), 2);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
    EXPECT_TRUE(runner.runs.empty());
}

}  // namespace
