// DEFINE, DO and SHOW MACROS through the whole generic program.

#include <string>

#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

using MacroTest = ProgramTest;

const std::string ibm_listing =
    "\r\n IBM = set timer on\\015set parity mark\\015set local-echo on\\015set handshake "
    "xon\\015set flow none\\015";

TEST_F(MacroTest, ShowMacrosWithOnlyTheBuiltInMacro) {
    EXPECT_EQ(session("show macros\r"), "show macros\r" + ibm_listing + "\r\n" + main_prompt);
}

TEST_F(MacroTest, IbmSetsTheLineUpForAMainframe) {
    session("do ibm\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(current_port().parity, parity_mark);
    EXPECT_EQ(settings.eight_bit_prefix, '&');
    EXPECT_EQ(current_port().local_echo, 1);
    EXPECT_EQ(current_port().handshake, 1);
    EXPECT_EQ(current_port().handshake_char, 0x11);
    EXPECT_EQ(current_port().flow_control, 0);
    EXPECT_EQ(current_port().flow_chars, 0);
}

TEST_F(MacroTest, DefineAndDo) {
    std::string shown = session("define ab set timer on,set bell off\rdo ab\rshow macros\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 0);
    EXPECT_NE(shown.find("\r\n AB = set timer on\\015set bell off" + ibm_listing + "\r\n"),
              std::string::npos)
        << shown;
}

TEST_F(MacroTest, NameIsUpperCaseAndBodyKeepsItsCase) {
    std::string shown = session("define Mixed Set Prompt Hi>\rdo mixed\rshow macros\r");
    EXPECT_STREQ(settings.prompt, "Hi>");
    EXPECT_NE(shown.find("\r\n IBM = "), std::string::npos);
    EXPECT_NE(shown.find("\r\n MIXED = Set Prompt Hi>"), std::string::npos) << shown;
}

TEST_F(MacroTest, NameGivenAgainRunsItsNewestBody) {
    session("define x set timer on\rdefine x set bell off\rdo x\r");
    EXPECT_EQ(settings.timer, 0);
    EXPECT_EQ(settings.bell, 0);
}

TEST_F(MacroTest, MacroWithoutBodyDoesNothing) {
    std::string shown = session("define x\rdo x\rshow macros\r");
    EXPECT_EQ(count_of(shown, "?"), 0) << shown;
    EXPECT_NE(shown.find("\r\n X = \r\n"), std::string::npos) << shown;
    EXPECT_TRUE(take_stack_empty());
}

TEST_F(MacroTest, SemicolonInABodyStartsAComment) {
    session("define c set timer on ;set bell off\rdo c\r");
    EXPECT_EQ(settings.timer, 1);
    EXPECT_EQ(settings.bell, 1);
}

// Each expansion runs DO X before its last line, so frames pile up to five; the sixth DO is
// refused and the five pending lines then run as the frames end.
TEST_F(MacroTest, SelfCallingMacroStopsAtFiveFrames) {
    std::string shown =
        session("set take-echo on\rdefine x do x,set send padding 1\rdo x\rset timer on\r");
    EXPECT_EQ(count_of(shown, "\r\n?No room in take stack to expand macro"), 1);
    EXPECT_EQ(count_of(shown, "Tarnel-MS>set send padding 1"), 5);
    EXPECT_EQ(count_of(shown, "Not confirmed"), 0);
    EXPECT_EQ(settings.send_padding, 1);
    EXPECT_EQ(settings.timer, 1);
    EXPECT_TRUE(take_stack_empty());
}

// A macro that runs itself as its last line never piles up frames and never reads a key: the
// chain of expansions ends at its limit with a message, and EXIT is read again.
TEST_F(MacroTest, MacrosThatRunThemselvesEndAtALimit) {
    for (const char* commands :
         {"define loop do loop\rdo loop\r", "define a set bell off,do b\rdefine b do a\rdo a\r"}) {
        SCOPED_TRACE(commands);
        const std::string shown = fresh_session(std::string(commands) + "exit\r");
        EXPECT_EQ(count_of(shown, "\r\n?Macros call each other too deeply"), 1);
        EXPECT_TRUE(shown.ends_with(main_prompt + "exit\r")) << shown;
        EXPECT_EQ(process.exit_requested, 1);
    }
}

// The limit is for a chain that no line of the keyboard or of a file starts afresh.
TEST_F(MacroTest, EveryLineOfACommandFileStartsANewChain) {
    std::string lines;
    for (int i = 0; i < 150; ++i) {
        lines += "do x\r\n";
    }
    pc.write_file("MANY.CMD", lines + "set timer on\r\n");
    const std::string shown = session("define x set bell off\rtake many.cmd\r");
    EXPECT_EQ(count_of(shown, "?"), 0) << shown;
    EXPECT_EQ(settings.timer, 1);
}

// MSTARNEL.INI runs the macro: no key is read while it runs itself, and the Control-C pressed
// meanwhile ends it before the limit.
TEST_F(MacroTest, ControlCEndsAMacroThatRunsItself) {
    pc.write_file("MSTARNEL.INI", "define loop do loop\r\ndo loop\r\n");
    pc.press_control_c(20);
    EXPECT_EQ(run(""), generic_banner + "^C\r\n" + main_prompt);
}

TEST_F(MacroTest, DoFromACommandFileCountsItsFrame) {
    pc.write_file("CMDS.TXT", "do x\r\nset bell off\r\n");
    session("define x take cmds.txt\rdo x\r");
    EXPECT_EQ(settings.bell, 0);
    EXPECT_TRUE(take_stack_empty());
}

TEST_F(MacroTest, DoListsAndCompletesTheNames) {
    EXPECT_EQ(session("define zz\rdo ?"), "define zz\r" + main_prompt +
                                              "do ? One of the following:\r\n\tIBM\tZZ" +
                                              main_prompt + "do ");
    std::string shown = fresh_session("do i\x1b\r");
    EXPECT_NE(shown.find("do i \b \bBM \r"), std::string::npos) << shown;
    EXPECT_EQ(settings.timer, 1);
}

TEST_F(MacroTest, DoWithTextAfterTheNameFails) {
    EXPECT_EQ(session("do ibm now\r"), "do ibm now\r\r\n?Not confirmed" + main_prompt);
    EXPECT_EQ(settings.timer, 0);
    EXPECT_EQ(fresh_session("do nothing\r"), "do nothing\r\r\n?Invalid command" + main_prompt);
}

TEST_F(MacroTest, DefineRefusesWhatItCannotStore) {
    const char* refused = "\r\n?Not confirmed";
    const struct {
        std::string command;
        const char* shown;
    } cases[] = {
        {"define", refused},
        {"define  x set timer on", refused},           // an empty name
        {"define " + std::string(100, 'x'), refused},  // longer than 99 characters
        {"define x " + std::string(97, 'b'), ""},      // 99 characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fresh_session(c.command + "\r"), c.command + "\r" + c.shown + main_prompt)
            << c.command;
    }
}

TEST_F(MacroTest, DefineHelp) {
    EXPECT_EQ(session("define ?"),
              "define ? Specify macro name followed by body of macro " + main_prompt + "define ");
}

// Every DEFINE uses up 5 bytes for a one-letter name; the 20th finds no room in the table.
TEST_F(MacroTest, NameTableRunsOutOfRoom) {
    std::string keys;
    for (char name = 'A'; name < 'A' + 19; ++name) {
        keys += std::string("define ") + name + " set timer on\r";
    }
    keys += "define t set bell off\rdo t\r";
    std::string shown = session(keys);
    EXPECT_EQ(count_of(shown, "\r\n?No room in table for macro" + main_prompt), 1);
    EXPECT_EQ(count_of(shown, "Not confirmed"), 0);
    EXPECT_EQ(count_of(shown, "?Invalid command"), 1);  // T was never defined
    EXPECT_EQ(settings.bell, 1);
}

TEST_F(MacroTest, ShowMacrosWantsNothingAfterIt) {
    EXPECT_EQ(session("show macros now\r"), "show macros now\r\r\n?Not confirmed" + main_prompt);
    EXPECT_EQ(fresh_session("show macros ?"),
              "show macros ? Confirm with carriage return " + main_prompt + "show macros ");
}

TEST_F(MacroTest, ShowChoosesBetweenKeysAndMacros) {
    EXPECT_EQ(session("show ?"),
              "show ? One of the following:\r\n\tKEY\tMACROS" + main_prompt + "show ");
    EXPECT_EQ(fresh_session("show key\r"),
              "show key\r\r\nPress key: \r\nNot implemented.\r\n" + main_prompt);
}

// Bytes of a body that are no printable characters are shown in octal.
TEST_F(MacroTest, ShowMacrosRendersOtherBytesInOctal) {
    pc.write_file("CMDS.TXT", "define q a\x01\xe9~\x1f\r\n");
    std::string shown = session("take cmds.txt\rshow macros\r");
    EXPECT_NE(shown.find("\r\n Q = a\\001i~\\037\r\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace tarnel::test
