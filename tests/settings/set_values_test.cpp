// SET with keyword values, SET ESCAPE, SET DEFAULT-DISK, SET PROMPT and the keywords that the
// system layer answers, on the generic build.

#include <string>

#include "app/set_tables.h"
#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

// Types SET commands into the whole program and checks both what the screen shows and what the
// global settings hold once the run has ended. The after method adds the Return, checks that the
// command was echoed, and hands back the rest of the screen, which starts with a message or
// directly with the next prompt. A bare prompt can mean either a value taken or a command dropped
// without a word, so the field has to be checked as well. Tests that need a drive or a command
// file put it on the fake machine before they type.
class SetTest : public ProgramTest {
  protected:
    // The screen after the command's own echo.
    std::string after(const std::string& command) {
        std::string shown = fresh_session(command + "\r");
        EXPECT_EQ(shown.substr(0, command.size() + 1), command + "\r") << command;
        // A failed EXPECT does not stop the test, so the start is held to the screen's length:
        // substr throws when it begins past the end.
        return shown.substr(std::min(shown.size(), command.size() + 1));
    }
};

struct ValueCase {
    const char* command;
    uint8_t Settings::*field;
    uint8_t value;
    // Typed first where the value is the default, so that the command has something to change.
    const char* other = nullptr;
};

// Abbreviations and capitals run through the same table, so "set ti on" and "SET TIMER ON" must
// reach the same field as the full command.
TEST_F(SetTest, KeywordValuesAreStoredSilently) {
    const ValueCase cases[] = {
        {"set bell off", &Settings::bell, 0},
        {"set debug on", &Settings::debug, 1},
        {"set eof ctrl-z", &Settings::eof_ctrl_z, 1},
        {"set eof noctrl-z", &Settings::eof_ctrl_z, 0, "set eof ctrl-z"},
        {"set incomplete keep", &Settings::discard_incomplete, 0},
        {"set incomplete discard", &Settings::discard_incomplete, 1, "set incomplete keep"},
        {"set remote on", &Settings::remote, 1},
        {"set take-echo on", &Settings::take_echo, 1},
        {"set timer on", &Settings::timer, 1},
        {"set warning off", &Settings::warning, 0},
        {"set destination printer", &Settings::destination, destination_printer},
        {"set destination screen", &Settings::destination, destination_screen},
        {"set block-check-type 3", &Settings::block_check_setting, 3},
        {"set block 2-character-checksum", &Settings::block_check_setting, 2},
        {"set parity mark", &Settings::eight_bit_prefix, '&'},
        {"set parity none", &Settings::eight_bit_prefix, 'Y', "set parity mark"},
        {"SET TIMER ON", &Settings::timer, 1},
        {"set ti on", &Settings::timer, 1},
    };
    for (const ValueCase& c : cases) {
        const std::string first = c.other != nullptr ? std::string(c.other) + "\r" : "";
        // The expected screen is built in typing order. For "set eof noctrl-z" that is "set eof
        // ctrl-z", Return and a prompt, then the command itself, Return and a second prompt, with
        // no message between them.
        const std::string first_shown = c.other != nullptr ? first + main_prompt : "";
        EXPECT_EQ(fresh_session(first + c.command + "\r"),
                  first_shown + c.command + "\r" + main_prompt)
            << c.command;
        EXPECT_EQ(settings.*c.field, c.value) << c.command;
    }
}

TEST_F(SetTest, DestinationScreenAloneSendsDataToTheScreen) {
    after("set destination screen");
    EXPECT_EQ(settings.to_screen, 1);
    // This run uses session, which does not reset the settings, so it starts with to_screen at 1
    // and the 0 afterwards is a real change.
    session("set destination disk\r");
    EXPECT_EQ(settings.to_screen, 0);
}

TEST_F(SetTest, ParityIsThePortsOwn) {
    after("set parity odd");
    EXPECT_EQ(current_port().parity, parity_odd);
    // ports[1] is the record of port 2. Port 1 is current at the start, so a parity written to
    // both ports would show here.
    EXPECT_EQ(settings.ports[1].parity, parity_none);
}

// A value followed by anything but the end of the line changes nothing and shows nothing.
TEST_F(SetTest, ValueFollowedByMoreWordsChangesNothing) {
    EXPECT_EQ(after("set timer on now"), main_prompt);
    EXPECT_EQ(settings.timer, 0);
    // PARITY sets two fields, the port's parity and the 8-bit prefix. Both are checked, so a
    // command that stores one of them before it looks for the end of the line fails.
    EXPECT_EQ(after("set parity even x"), main_prompt);
    EXPECT_EQ(current_port().parity, parity_none);
    EXPECT_EQ(settings.eight_bit_prefix, 'Y');
    EXPECT_EQ(after("set handshake xon 1"), main_prompt);
    EXPECT_EQ(current_port().handshake, 0);
}

TEST_F(SetTest, UnknownValuesAreReportedByTheParser) {
    EXPECT_EQ(after("set timer maybe"), "\r\n?Invalid command" + main_prompt);
    EXPECT_EQ(after("set colour blue"), "\r\n?Invalid command" + main_prompt);
    // A missing keyword has a message of its own, longer than the one for a keyword that is not in
    // the table.
    EXPECT_EQ(after("set"), "\r\n?Invalid command or operand" + main_prompt);
}

// After the list the program shows the prompt and the line typed so far without its "?", so the
// expected screen ends in "set " and its blank.
TEST_F(SetTest, HelpListsTheKeywordsOneALine) {
    std::string shown = session("set ?");
    EXPECT_EQ(shown,
              "set ?"
              "\r\nBAUD rate\r\nBELL\r\nBLOCK-CHECK-TYPE\r\nDEBUG\r\nDEFAULT-DISK\r\nDESTINATION"
              "\r\nEND-OF-LINE character\r\nEOF CTRL-Z or NOCTRL-Z\r\nESCAPE character change"
              "\r\nFLOW-CONTROL\r\nHANDSHAKE\r\nHEATH-19\r\nINCOMPLETE file\r\nKEY"
              "\r\nLOCAL-ECHO echoing (half-duplex)\r\nPARITY type\r\nPORT for communication"
              "\r\nPROMPT\r\nRECEIVE parameter\r\nREMOTE on/off\r\nSEND parameter\r\nTAKE-ECHO"
              "\r\nTIMER\r\nWARNING" +
                  main_prompt + "set ");
}

TEST_F(SetTest, ValueTablesListTheirKeywordsForQuestionMark) {
    std::string shown = session("set parity ?");
    EXPECT_EQ(shown, "set parity ? One of the following:\r\n\tEVEN\tMARK\tNONE\tODD\tSPACE" +
                         main_prompt + "set parity ");
}

// Every table is in ASCII order, as the parser's matching of abbreviations needs.
TEST_F(SetTest, ValueTablesAreInAsciiOrder) {
    for (const KeywordTable* table :
         {&on_off_table, &baud_table, &block_check_table, &destination_table, &eof_table,
          &flow_table, &handshake_table, &incomplete_table, &parity_table}) {
        // Starting at 1 gives each entry a neighbour before it. The left side is made a
        // std::string so that the characters are compared and not two pointers, and the strict
        // comparison refuses duplicates too.
        for (uint8_t i = 1; i < table->count; ++i) {
            EXPECT_LT(std::string(table->entries[i - 1].text), table->entries[i].text);
        }
    }
}

TEST_F(SetTest, EveryBaudKeywordNamesItsRate) {
    for (uint8_t i = 0; i < baud_table.count; ++i) {
        // Goes from keyword to code and back to text, so a keyword paired with a neighbouring
        // rate's code is caught.
        EXPECT_STREQ(baud_table.entries[i].text, baud_rate_text(baud_table.entries[i].value));
    }
}

// The generic build cannot set a rate: it says so and forgets the one it had.
TEST_F(SetTest, BaudOnTheGenericBuild) {
    // 9600 is a keyword of the table and gets as far as the system layer, which leaves 0xFFFF as
    // the rate. 9601 is no keyword, so the parser refuses it with a different message.
    EXPECT_EQ(after("set baud 9600"), "\r\nCommand not implemented." + main_prompt);
    EXPECT_EQ(current_port().baud, 0xFFFF);
    EXPECT_EQ(after("set baud 9601"), "\r\n?Invalid command" + main_prompt);
}

TEST_F(SetTest, PortAndHeath19GoToTheSystemLayer) {
    after("set port 2");
    // port_select is not the port's number: 0 stands for port 2, whose record is ports[1], and 1
    // for port 1.
    EXPECT_EQ(settings.port_select, 0);
    EXPECT_EQ(&current_port(), &settings.ports[1]);
    after("set port com1");
    EXPECT_EQ(settings.port_select, 1);
    EXPECT_EQ(after("set heath19-emulation on"), "\r\nCommand not implemented." + main_prompt);
    EXPECT_EQ(after("set key"), "\r\n?Not implemented" + main_prompt);
}

struct EscapeCase {
    std::string keys;   // after "set escape ", before the Return
    std::string shown;  // after the line's echo
    uint8_t value;
};

// Refused input must leave the default 29 in place. The "\xfe" case comes out as 0x7e, because
// 0xfe loses its top bit on the way in from the keyboard.
TEST_F(SetTest, EscapeTakesOneLiteralCharacter) {
    const std::string refused = "\r\n?Not confirmed";
    const EscapeCase cases[] = {
        {"\x01", "", 0x01},        {"a", "", 'a'},         {"$", "", '$'},
        {"\xfe", "", 0xfe & 0x7f},  // the keyboard clears the eighth bit
        {"", refused, 29},         {" ", refused, 29},     {"\t", refused, 29},
        {"ab", refused, 29},       {"a\x01", refused, 29},
    };
    for (const EscapeCase& c : cases) {
        // The echo is skipped by its length and not compared: 11 characters of "set escape ", one
        // for each key, and one for the Return. For "ab" that makes 14.
        std::string shown = fresh_session("set escape " + c.keys + "\r");
        // Control characters are echoed as blanks, and the keyboard clears the eighth bit.
        const size_t echo = 11 + c.keys.size() + 1;
        EXPECT_EQ(shown.substr(std::min(echo, shown.size())), c.shown + main_prompt)
            << int(c.keys.empty() ? 0 : c.keys[0]);
        EXPECT_EQ(settings.escape_char, c.value) << int(c.keys.empty() ? 0 : c.keys[0]);
    }
}

TEST_F(SetTest, EscapeRefusesEscapeAndLineFeed) {
    // Neither line ends in a Return: the ESC or the line feed itself must bring the refusal and
    // the new prompt.
    for (const char* keys : {"set escape \x1b", "set escape \n"}) {
        std::string shown = fresh_session(keys);
        EXPECT_NE(shown.find("\r\n?Not confirmed" + main_prompt), std::string::npos);
        EXPECT_EQ(settings.escape_char, 29);
    }
}

TEST_F(SetTest, EscapeHelpKeepsTheLine) {
    std::string shown = session("set escape ?\x02\r");
    // The two blanks before the last Return are the one after "escape" and the echo of the \x02
    // typed after the help, which is then taken as the value.
    EXPECT_EQ(shown, "set escape ?\r\nEnter literal value (ex: Cntrl ])  " + main_prompt +
                         "set escape  \r" + main_prompt);
    EXPECT_EQ(settings.escape_char, 2);
}

// Bytes read from a file do not pass through the keyboard, so 0xe9 is stored whole where a typed
// one would become 0x69.
TEST_F(SetTest, EscapeFromACommandFileKeepsAllEightBits) {
    pc.write_file("ESC.CMD", "set escape \xe9\r\n");
    session("take esc.cmd\r");
    EXPECT_EQ(settings.escape_char, 0xe9);
}

TEST_F(SetTest, DefaultDiskMakesTheDriveCurrent) {
    pc.add_drive('B');
    pc.write_file("HERE.TXT", "x", 'B');
    std::string shown = session("set default-disk b:\rdir\r");
    // Drives count from 1 for A, so B is 2. HERE.TXT was written to B, so finding its name shows
    // that DIR without a drive now reads that disk.
    EXPECT_EQ(settings.default_drive, 2);
    EXPECT_NE(shown.find("HERE"), std::string::npos) << shown;
}

TEST_F(SetTest, DefaultDiskWantsADriveAlone) {
    pc.add_drive('B');
    // SET itself succeeds: no "?Not confirmed" follows.
    const std::string invalid = "\r\nInvalid drive specification";
    EXPECT_EQ(after("set default-disk b:x"), invalid + main_prompt);
    EXPECT_EQ(after("set default-disk"), invalid + main_prompt);
    EXPECT_EQ(after("set default-disk x.txt"), invalid + main_prompt);
    // Words after a good drive drop the command silently, as with the keyword values, and the
    // drive stays 1. A drive the machine does not have, such as Q, gets a message of its own.
    EXPECT_EQ(after("set default-disk b: now"), main_prompt);
    EXPECT_EQ(settings.default_drive, 1);
    EXPECT_EQ(after("set default-disk q:"), "\r\n?Invalid drive specificaton" + main_prompt);
}

TEST_F(SetTest, DefaultDiskHelp) {
    std::string shown = session("set default-disk ?");
    EXPECT_EQ(shown, "set default-disk ?\r\nDefault disk drive to use, such as A:" + main_prompt +
                         "set default-disk ");
}

TEST_F(SetTest, PromptIsTheTextAsTyped) {
    // One blank separates the keyword from its text. The second blank, the semicolon and the
    // trailing blank all belong to the prompt, and SET PROMPT with no text brings the default
    // back.
    std::string shown = session("set prompt  My Prompt; \rset prompt\r");
    EXPECT_NE(shown.find("\r\n My Prompt; set prompt\r\r\nTarnel-MS>"), std::string::npos) << shown;
    EXPECT_STREQ(settings.prompt, "Tarnel-MS>");
}

TEST_F(SetTest, PromptLongerThan29CharactersIsCut) {
    // 31 characters are typed, 30 of "p" and a "Q", and the first 29 are kept.
    after("set prompt " + std::string(30, 'p') + "Q");
    EXPECT_EQ(std::string(settings.prompt), std::string(29, 'p'));
}

TEST_F(SetTest, PromptHelp) {
    std::string shown = session("set prompt ?");
    EXPECT_EQ(shown, "set prompt ? Enter new prompt string " + main_prompt + "set prompt ");
}

}  // namespace
}  // namespace tarnel::test
