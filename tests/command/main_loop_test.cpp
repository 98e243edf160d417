// The whole program on the fake PC: start-up, the main loop's messages, the command summary,
// EXIT, HELP and LOCAL, the command sources of start-up, the Control-C handler.

#include "app/control_c_handler.h"
#include "app/startup.h"
#include "tests/support/generic_texts.h"
#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

// The prompt brings its own line break, which is why the messages before it end without one.
const std::string prompt_shown = "\r\nTarnel-MS>";
const std::string local_help =
    "\r\nDELETE file\r\nDIRECTORY [filespec]\r\nSPACE remaining on current disk"
    "\r\nRUN program\r\nPUSH to command interpreter";

class MainLoopTest : public ::testing::Test {
  protected:
    // The program keeps its state in globals that outlive a run, so a test that runs the program
    // twice must reset it in between, unless it wants the state carried over.
    MainLoopTest() { reset_program_state(); }

    // Runs the program with the keys typed; the screen after the banner and first prompt.
    std::string run_program(std::string_view keys) {
        // The keys are queued before the program starts. They need not end with EXIT: the run also
        // comes back when the program is left waiting at the prompt.
        pc.type(keys);
        status = pc.run(program_main);
        std::string screen = pc.take_screen();
        std::string start = generic_banner + prompt_shown;
        EXPECT_EQ(screen.substr(0, start.size()), start);
        // The check above does not stop the test, so a screen shorter than the banner can get
        // here; the minimum keeps substr from throwing on it.
        return screen.substr(std::min(screen.size(), start.size()));
    }

    FakePc pc;
    int status = -1;
};

struct Exchange {
    const char* keys;
    std::string shown;  // after the first prompt, up to the end of the keys
};

TEST_F(MainLoopTest, MessagesOfTheLoop) {
    // A bad file name gives two messages: the file field reports the name, then the loop adds that
    // the command was not confirmed. Control-C shows "^C" and no message.
    const Exchange exchanges[] = {
        {"\r", "\r" + prompt_shown},
        {"   \r", "   \r" + prompt_shown},
        {"exit now\r", "exit now\r\r\n?Not confirmed" + prompt_shown},
        {"help me\r", "help me\r\r\n?Not confirmed" + prompt_shown},
        {"\x03", " ^C" + prompt_shown},
        {"hel\x03", "hel ^C" + prompt_shown},
        {"frob\r", "frob\r\r\n?Invalid command" + prompt_shown},
        {"delete a|b\r",
         "delete a|b\r\r\n?Illegal input file spec\r\n?Not confirmed" + prompt_shown},
    };
    for (const Exchange& exchange : exchanges) {
        reset_program_state();
        EXPECT_EQ(run_program(exchange.keys), exchange.shown) << exchange.keys;
        EXPECT_EQ(status, 0);
    }
}

TEST_F(MainLoopTest, TheSummaryByteForByte) {
    EXPECT_EQ(run_program("?"), "?" + command_summary + prompt_shown);
}

TEST_F(MainLoopTest, HelpShowsTheSummary) {
    EXPECT_EQ(run_program("help\r"), "help\r" + command_summary + prompt_shown);
    reset_program_state();
    // ESC completes "h" to "HELP " and the carriage return then confirms it, so the summary
    // follows as after the typed word.
    EXPECT_EQ(run_program("h\x1b\r"), "h \b \bELP \r" + command_summary + prompt_shown);
}

TEST_F(MainLoopTest, LocalHasItsOwnHelpAndNeverAddsNotConfirmed) {
    // The question mark belongs to the second field, so LOCAL shows its own list and the line
    // comes back with "loc " still in it.
    EXPECT_EQ(run_program("loc ?"), "loc ?" + local_help + prompt_shown + "loc ");
    reset_program_state();
    EXPECT_EQ(run_program("local delete a|b\r"),
              "local delete a|b\r\r\n?Illegal input file spec" + prompt_shown);
    reset_program_state();
    EXPECT_EQ(run_program("local frob\r"), "local frob\r\r\n?Invalid command" + prompt_shown);
}

TEST_F(MainLoopTest, ExitAndQuitEndTheProgram) {
    for (const char* keys : {"exit\r", "quit\r", "e\r", "q\r"}) {
        reset_program_state();
        // Nothing may follow the echo: no message, since no log is open, and no further prompt.
        EXPECT_EQ(run_program(keys), keys) << keys;
        EXPECT_EQ(process.exit_requested, 1) << keys;
        EXPECT_EQ(pc.keys_left(), 0u);
    }
}

TEST_F(MainLoopTest, ExitClosesAnOpenSessionLog) {
    std::string shown = run_program("log session.log\rquit\r");
    EXPECT_EQ(shown, "log session.log\r" + prompt_shown + "quit\r\r\n[closing log file]\r\n");
    EXPECT_EQ(process.exit_requested, 1);
}

TEST_F(MainLoopTest, EachCommandStartsWithTheUsersBlockCheckAndNoInterruption) {
    settings.block_check_setting = 2;
    // The working value 3 differs from the user's 2, as a transfer may leave it. Starting the next
    // command copies the setting back and clears the old interruption.
    settings.block_check = 3;
    process.interrupt_flag = 'X';
    run_program("help\r");
    EXPECT_EQ(settings.block_check, 2);
    EXPECT_EQ(process.interrupt_flag, 0);
}

TEST_F(MainLoopTest, AFailedCommandClearsTheFileFlagsButControlCDoesNot) {
    // There is no reset between the two runs, so the flags that survive Control-C in the first are
    // the ones the failed command clears in the second.
    parser_flags.drive_given = 1;
    protocol_state.init_received = 1;
    run_program("\x03");
    EXPECT_EQ(parser_flags.drive_given, 1);
    EXPECT_EQ(protocol_state.init_received, 1);
    run_program("exit now\r");
    EXPECT_EQ(parser_flags.drive_given, 0);
    EXPECT_EQ(protocol_state.init_received, 0);
}

TEST_F(MainLoopTest, StartUpNotesTheDosVersionAndTheEnvironment) {
    run_program("exit\r");
    EXPECT_NE(process.dos_major, 0);
    EXPECT_STREQ(process.path_value, "Z:\\");
    EXPECT_STREQ(process.comspec_value, "Z:\\COMMAND.COM");
    // Drives count from 1 here, so 1 is drive A, while the DOS calls used further down count from
    // 0.
    EXPECT_EQ(settings.default_drive, 1);
    EXPECT_EQ(settings.startup_drive, 1);
    EXPECT_EQ(settings.heath19, 0);  // the generic build's start-up check
}

TEST_F(MainLoopTest, UnderDos1TheEnvironmentIsNotRead) {
    pc.set_dos_version(1, 25);
    run_program("exit\r");
    // The DOS version call returns a major number of 0 before version 2, so 1.25 is noted as 0.
    // The command interpreter then gets a fixed default name.
    EXPECT_EQ(process.dos_major, 0);
    EXPECT_STREQ(process.path_value, "");
    EXPECT_STREQ(process.comspec_value, "\\command.com");
}

TEST_F(MainLoopTest, ExitMakesTheStartUpDriveCurrentAgain) {
    pc.add_drive('B');
    pc.on_idle([](FakePc& machine) {
        // The first time the program waits for a key, the drive is changed and EXIT typed. The
        // condition is false from then on, so this happens once.
        if (dos::current_disk() == 0) {  // 19h
            dos::select_disk(1);         // 0Eh, as a command changing the drive would
            machine.type("exit\r");
        }
    });
    run_program("");
    EXPECT_EQ(process.exit_requested, 1);
    EXPECT_EQ(dos::current_disk(), 0);
}

TEST_F(MainLoopTest, TheCommandTailRunsAndEndsWithAnImplicitExit) {
    // The comma separates two commands. Neither prompt nor echo appears, and the failure of the
    // last one does not keep the program from ending.
    pc.set_command_tail("help, exit now");
    pc.type("typed\r");
    status = pc.run(program_main);
    EXPECT_EQ(pc.take_screen(), generic_banner + command_summary + "\r\n?Not confirmed");
    EXPECT_EQ(process.exit_requested, 1);
    // The six keys are the five letters of "typed" and the carriage return.
    EXPECT_EQ(pc.keys_left(), 6u);  // the keyboard was never read
}

TEST_F(MainLoopTest, TheStartUpFileRunsBeforeTheCommandTail) {
    // The bad first line does not stop the file: HELP still runs, and the command tail comes after
    // it.
    pc.write_file("MSTARNEL.INI", "frob\r\nhelp\r\n");
    pc.set_command_tail("exit now");
    status = pc.run(program_main);
    EXPECT_EQ(pc.take_screen(),
              generic_banner + "\r\n?Invalid command" + command_summary + "\r\n?Not confirmed");
    EXPECT_EQ(process.exit_requested, 1);
}

TEST_F(MainLoopTest, TheHandlerMarksTheCommandAndTheTransferAsInterrupted) {
    protocol_state.transfer_state = 'D';
    control_c_handler();
    EXPECT_EQ(process.interrupt_flag, 'C');
    EXPECT_EQ(protocol_state.transfer_state, 'A');
}

void previous_handler_for_test() {
    // A plain function pointer cannot capture anything, so the call is recorded in a global. The 7
    // cannot be confused with the 0 or 1 found there otherwise.
    process.exit_requested = 7;
}

TEST_F(MainLoopTest, WithDebugOnControlCGoesToThePreviousHandler) {
    pc.press_control_c();
    pc.run([] {
        // This must come before the install call, which takes the handler it finds in the vector
        // as the previous one.
        dos::set_vector(dos::control_c_vector, previous_handler_for_test);  // 25h
        install_control_c_handler();
        settings.debug = 1;
        dos::display_char('x');  // 02h sees the Control-C
    });
    EXPECT_EQ(process.exit_requested, 7);
    EXPECT_EQ(process.interrupt_flag, 0);
}

TEST_F(MainLoopTest, WithDebugOffAControlCDuringOutputOnlyMarksTheCommand) {
    pc.press_control_c();
    int result = pc.run([] {
        install_control_c_handler();
        dos::display_char('y');  // 02h sees the Control-C
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(process.interrupt_flag, 'C');
    // DOS shows "^C" and calls the handler; because the handler returns, the interrupted output
    // goes on and 'y' still appears.
    EXPECT_EQ(pc.take_screen(), "^C\r\ny");
}

}  // namespace
}  // namespace tarnel::test
