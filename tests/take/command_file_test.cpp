// Command files through the whole generic program: line ends, comments, Control-Z, the
// nesting limit, the start-up file, the command tail and its implicit EXIT, both DOS ways.

#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

class CommandFileTest : public ProgramTest {
  protected:
    void use_dos_1() { pc.set_dos_version(1, 25); }
};

struct FileCase {
    const char* name;
    std::string content;
    uint8_t timer;  // afterwards
    uint8_t bell;
};

// Two commands in many forms; the file is run with take-echo off, as by default.
TEST_F(CommandFileTest, LineEndsCommentsAndControlZ) {
    const FileCase cases[] = {
        {"carriage return and line feed", "set timer on\r\nset bell off\r\n", 1, 0},
        {"carriage return alone", "set timer on\rset bell off\r", 1, 0},
        {"no end after the last line", "set timer on\r\nset bell off", 1, 0},
        {"empty and blank lines", "\r\n\r\n   \r\nset timer on\r\n\r\nset bell off\r\n", 1, 0},
        // Without echo a line feed is dropped, so the lines run together into one word.
        {"line feeds alone", "set timer on\nset bell off\n", 0, 1},
        {"comment after a command", "set timer on ; fast\r\nset bell off;quiet\r\n", 1, 0},
        {"comment lines", "; setup\r\nset timer on\r\n;set bell on\r\nset bell off\r\n", 1, 0},
        {"comment holding control characters", "set timer on ;\x1b\x01;;\r\nset bell off\r\n", 1,
         0},
        {"Control-Z ends the file", "set timer on\r\n\x1aset bell off\r\n", 1, 1},
        {"Control-Z in a line ends that line", "set timer on\x1aset bell off\r\n", 1, 1},
        {"Control-Z inside a comment", "set timer on ; x\x1a\r\nset bell off\r\n", 1, 1},
        {"tabs as blanks", "set\ttimer\ton\r\nset bell\toff\r\n", 1, 0},
        {"an error does not end the file", "sett timer on\r\nset timer on\r\nset bell off\r\n", 1,
         0},
    };
    for (const FileCase& c : cases) {
        pc.write_file("CMDS.TXT", c.content);
        std::string shown = fresh_session("take cmds.txt\r");
        EXPECT_EQ(settings.timer, c.timer) << c.name;
        EXPECT_EQ(settings.bell, c.bell) << c.name;
        EXPECT_TRUE(take_stack_empty()) << c.name;
        EXPECT_EQ(count_of(shown, "Not confirmed"), 0) << c.name << shown;
    }
}

// Without echo the file's commands show no prompt; with it, each command after its prompt.
TEST_F(CommandFileTest, TakeEchoShowsEachCommandAfterItsPrompt) {
    pc.write_file("CMDS.TXT", "set timer on\r\nset bell off\r\n");
    EXPECT_EQ(session("take cmds.txt\r"), "take cmds.txt\r" + main_prompt);

    // The line feed after each carriage return is echoed when it is read, which is after the
    // next prompt; it ends an empty line, which re-prompts without showing the prompt.
    std::string shown = fresh_session("set take-echo on\rtake cmds.txt\r");
    EXPECT_EQ(shown,
              "set take-echo on\r"
              "\r\nTarnel-MS>take cmds.txt\r"
              "\r\n"  // TAKE's own new line
              "\r\nTarnel-MS>set timer on\r"
              "\r\nTarnel-MS>\nset bell off\r"
              "\r\nTarnel-MS>\n"  // the end of the file ends an empty line
              "\r\nTarnel-MS>");
    EXPECT_EQ(settings.bell, 0);
}

TEST_F(CommandFileTest, LineFeedsEndLinesWhenEchoIsOn) {
    pc.write_file("CMDS.TXT", "set timer on\nset bell off\n");
    session("set take-echo on\rtake cmds.txt\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 0);
}

// The comment mark is not echoed; what it skips is.
TEST_F(CommandFileTest, EchoOfAComment) {
    pc.write_file("CMDS.TXT", "set timer on ;fast\r\n");
    std::string shown = session("set take-echo on\rtake cmds.txt\r");
    EXPECT_NE(shown.find("Tarnel-MS>set timer on fast\r"), std::string::npos) << shown;
}

// More than one 128-byte block, and lines across the blocks.
TEST_F(CommandFileTest, LongFilesAreReadBlockByBlock) {
    for (bool dos_1 : {false, true}) {
        if (dos_1) {
            use_dos_1();
        }
        std::string content;
        for (int i = 0; i < 99; ++i) {
            content += "set send padding " + std::to_string(i) + "\r\n";
        }
        content += "set timer on";
        pc.write_file("LONG.CMD", content);
        fresh_session("take long.cmd\r");
        EXPECT_EQ(settings.send_padding, 98) << dos_1;
        EXPECT_EQ(settings.timer, 1) << dos_1;
        EXPECT_TRUE(take_stack_empty());
    }
}

TEST_F(CommandFileTest, FilesOfExactlyOneAndTwoBlocks) {
    for (size_t size : {128u, 256u}) {
        for (bool dos_1 : {false, true}) {
            pc.set_dos_version(dos_1 ? 1 : 3, dos_1 ? 25 : 30);
            std::string line = "set timer on\r\n";
            std::string content(size - line.size(), '\n');  // empty lines before it
            content += line;
            pc.write_file("BLOCK.CMD", content);
            fresh_session("take block.cmd\r");
            EXPECT_EQ(settings.timer, 1) << size << dos_1;
        }
    }
}

// A line longer than the command line is cut by the line reader; the file goes on.
TEST_F(CommandFileTest, OverlongLineDoesNotStopTheFile) {
    pc.write_file("CMDS.TXT", "set prompt " + std::string(300, 'x') + "\r\nset timer on\r\n");
    session("take cmds.txt\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(std::string(settings.prompt), std::string(29, 'x'));
}

TEST_F(CommandFileTest, MissingFile) {
    const std::string not_found = "\r\nTake file not found\r\n?Not confirmed";
    EXPECT_EQ(session("take nothere.cmd\r"), "take nothere.cmd\r" + not_found + main_prompt);
    EXPECT_EQ(fresh_session("take\r"), "take\r" + not_found + main_prompt);
}

TEST_F(CommandFileTest, NameWithADrive) {
    pc.add_drive('B');
    pc.write_file("ON-B.CMD", "set timer on\r\n", 'B');
    session("take b:on-b.cmd\r");
    EXPECT_EQ(settings.timer, 1);
}

TEST_F(CommandFileTest, TakeHelp) {
    EXPECT_EQ(session("take ?"),
              "take ? File specification with optional path name " + main_prompt + "take ");
}

// A file that takes itself: five sources at most, counting the start-up sources.
TEST_F(CommandFileTest, NestingStopsAtFiveSources) {
    pc.write_file("SELF.CMD", "take self.cmd\r\nset send padding 1\r\n");
    std::string shown = session("take self.cmd\rset timer on\r");
    EXPECT_EQ(count_of(shown,
                       "\r\nPassed maximum nesting level for TAKE command\r\n?Not "
                       "confirmed"),
              1);
    EXPECT_EQ(settings.send_padding, 1);
    EXPECT_EQ(settings.timer, 1);
    EXPECT_TRUE(take_stack_empty());
}

TEST_F(CommandFileTest, NestingCountsTheStartUpSources) {
    pc.write_file("MSTARNEL.INI", "take a.cmd\r\n");
    pc.write_file("A.CMD", "take b.cmd\r\n");
    pc.write_file("B.CMD", "take c.cmd\r\n");
    pc.write_file("C.CMD", "take d.cmd\r\n");
    pc.write_file("D.CMD", "set timer on\r\n");
    pc.set_command_tail("set bell off");
    // Tail, MSTARNEL.INI, A, B, C: five frames, so C's TAKE is refused.
    std::string screen = run("");
    EXPECT_EQ(count_of(screen, "Passed maximum nesting level for TAKE command"), 1);
    EXPECT_EQ(settings.timer, 0);
    EXPECT_EQ(settings.bell, 0);
}

TEST_F(CommandFileTest, StartUpFileRunsBeforeTheCommandTail) {
    pc.write_file("MSTARNEL.INI", "define zz set timer on\r\nset prompt INI>\r\n");
    pc.set_command_tail("do zz,show macros");
    pc.type("set bell off\r");
    std::string screen = run("");
    EXPECT_NE(screen.find("\r\n ZZ = set timer on"), std::string::npos) << screen;
    EXPECT_EQ(settings.timer, 1);
    // The tail ends with EXIT: the keyboard is never read.
    EXPECT_EQ(settings.bell, 1);
    EXPECT_GT(pc.keys_left(), 0u);
    EXPECT_STREQ(settings.prompt, "INI>");
}

TEST_F(CommandFileTest, CommandTailRunsItsCommandsAndExits) {
    pc.set_command_tail("   set timer on,set bell off,,set warning off");
    pc.type("set debug on\r");
    std::string screen = run("");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 0);
    EXPECT_EQ(settings.warning, 0);
    EXPECT_EQ(settings.debug, 0);
    // Without take-echo nothing of the tail is shown, and no prompt before the exit.
    EXPECT_EQ(screen, generic_banner);
}

// A tail too long for the buffer would run only part of what was given: nothing of it runs,
// standard error says why, and the status is a usage error's. 122 characters still fit.
TEST_F(CommandFileTest, OverlongCommandTailRunsNothingAndEndsWithStatusTwo) {
    const auto tail_of = [](size_t length) {
        return "set timer on" + std::string(length - 24, ',') + "set bell off";
    };
    pc.write_file("MSTARNEL.INI", "set warning off\r\n");
    pc.set_command_tail(tail_of(123));
    EXPECT_EQ(pc.run(program_main), 2);
    EXPECT_EQ(pc.errors(),
              "Command text too long: at most 122 characters fit after the options\r\n");
    EXPECT_EQ(pc.screen(), generic_banner);
    EXPECT_EQ(settings.timer, 0);
    EXPECT_EQ(settings.bell, 1);
    EXPECT_EQ(settings.warning, 1);

    reset_program_state();
    pc.set_command_tail(tail_of(122));
    EXPECT_EQ(pc.run(program_main), 0);
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 0);
    EXPECT_EQ(settings.warning, 0);
}

TEST_F(CommandFileTest, MissingStartUpFileSaysNothing) {
    EXPECT_EQ(run(""), generic_banner + main_prompt);
}

TEST_F(CommandFileTest, TakeUnderDos1) {
    use_dos_1();
    pc.add_drive('B');
    pc.write_file("CMDS.TXT", "set timer on\r\n");
    pc.write_file("OTHER.CMD", "set bell off\r\n", 'B');
    std::string shown = session("take cmds.txt\rtake b:other.cmd\rtake none.cmd\rtake\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 0);
    EXPECT_EQ(count_of(shown, "\r\nTake file not found\r\n?Not confirmed"), 1);
    EXPECT_EQ(count_of(shown, "\r\n?Illegal input file spec\r\n?Not confirmed"), 1);
}

TEST_F(CommandFileTest, TakeHelpUnderDos1) {
    use_dos_1();
    EXPECT_EQ(session("take ?"), "take ? Command file specification " + main_prompt + "take ");
}

TEST_F(CommandFileTest, StartUpFileUnderDos1) {
    use_dos_1();
    pc.write_file("MSTARNEL.INI", "set timer on\r\n");
    run("");
    EXPECT_EQ(settings.timer, 1);
}

// TAKE finds a file along the PATH when it is not where the name says.
TEST_F(CommandFileTest, TakeSearchesThePath) {
    pc.add_drive('B');
    pc.write_file("CMDS.TXT", "set timer on\r\n", 'B');
    pc.type("take cmds.txt\r");
    pc.run([] {
        dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
        process.dos_major = 3;
        std::strcpy(process.path_value, "C:\\NOWHERE;B:\\");
        run_main_loop();
    });
    EXPECT_EQ(settings.timer, 1);
}

}  // namespace
}  // namespace tarnel::test
