// The rest of the generic build: screen operations, what it cannot do, the plain terminal.

#include <cstring>

#include "app/startup.h"
#include "system/generic/generic_port.h"
#include "tests/support/parser_fixture.h"
#include "tests/support/plain_terminal_fixture.h"
#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

class GenericBuildTest : public ParserTest {
  protected:
    // The base fixture is built before this body runs, so start-up works on the state it leaves,
    // and each test below begins with a started program.
    GenericBuildTest() { sys_startup(); }
};

TEST_F(GenericBuildTest, BuildData) {
    // The dollar is part of the stored name, since DOS string output (09h) stops at '$' and does
    // not print it.
    EXPECT_STREQ(machine_name, "Generic MS-DOS 2.0$");
    EXPECT_EQ(key_name_table.count, 0);
    CountedText text = sys_key_definition_text(terminal_settings);
    // The text comes with a length, so the comparison is built from pointer and length and does
    // not lean on a closing NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text), text.length),
              "Not implemented.");
}

TEST_F(GenericBuildTest, ScreenOperationsThroughDosOutputOnly) {
    // The lambdas capture nothing and so convert to plain function pointers, which lets operations
    // with arguments share the table. An empty string means that the operation writes nothing, as
    // with the cursor moves. Erasing a character goes back, overwrites with a blank and goes back
    // again. The '$' of the status text ends it and is not shown.
    const std::pair<void (*)(), std::string> operations[] = {
        {sys_clear_line, "^U\r\n"},
        {sys_clear_status_line, "^U\r\n"},
        {sys_clear_screen, "\r\n"},
        {sys_home_cursor, ""},
        {[] { sys_position_cursor(3, 4); }, ""},
        {sys_erase_char, "\b \b"},
        {sys_erase_typed_line, "\r^U\r\n"},
        {sys_beep, "\a"},
        {[] { sys_show_status_text("Packets: 3$"); }, "Packets: 3"},
        {[] { sys_show_text_block("one\r\ntwo"); }, "\r\none\r\ntwo\r\n"},
    };
    for (const auto& [operation, screen] : operations) {
        EXPECT_EQ(shown(operation), screen);
    }
}

TEST_F(GenericBuildTest, SetBaudIsNotImplementedAndTheRateBecomesUnknown) {
    // Any value other than 0xFFFF would do here; it makes the change to "unknown" visible.
    current_port().baud = 13;
    EXPECT_EQ(shown(sys_set_baud), "\r\nCommand not implemented.");
    EXPECT_EQ(current_port().baud, 0xFFFF);
    EXPECT_EQ(baud_rate_text(current_port().baud), nullptr);
}

TEST_F(GenericBuildTest, SetHeath19IsNotImplementedAndAbandonsTheCommand) {
    expect_not_implemented_and_abandoned(sys_set_heath19);
}

TEST_F(GenericBuildTest, StartUpTurnsHeath19OffAndForgetsTheHandle) {
    // The fixture has already run start-up once, so both values are spoiled first; otherwise the
    // checks would hold even if the second call did nothing.
    settings.heath19 = 1;
    generic::port_handle = 9;
    sys_startup();
    EXPECT_EQ(settings.heath19, 0);
    EXPECT_EQ(generic::port_handle, generic::no_port_handle);
}

using GenericTerminalTest = PlainTerminalTest<GenericBuildTest>;

TEST_F(GenericTerminalTest, KeysGoOutWithTheEighthBitForParityToDecide) {
    connect("a\x1d", "");
    // 'a' is 0x61 and goes out as 0xE1 with the eighth bit set; under space parity below, the same
    // key leaves as 0x61. The 0x1D ends the session and is not sent.
    EXPECT_EQ(pc.com1().take_sent(), "\xE1");
    current_port().parity = parity_space;
    connect("a\x1d", "");
    EXPECT_EQ(pc.com1().take_sent(), "a");
}

TEST_F(GenericTerminalTest, WhatArrivesIsShownWithoutItsEighthBit) {
    pc.on_idle([](FakePc& machine) {
        // The escape character is typed once the received bytes are used up, so the session cannot
        // end before they are shown. The check of the keys left keeps it from being typed again
        // while it still waits.
        if (machine.com1().waiting() == 0 && machine.keys_left() == 0) {
            machine.type("\x1d");
        }
    });
    // 0xE9 without its eighth bit is 0x69, the letter 'i'.
    EXPECT_EQ(connect("", "h\xE9"), "hi");
    EXPECT_EQ(pc.com1().sent(), "");  // the escape character is not sent
}

TEST_F(GenericTerminalTest, LocalEchoShowsWhatIsTyped) {
    block.flags = terminal_local_echo;
    EXPECT_EQ(connect("ok\x1d", ""), "ok");
}

TEST_F(GenericTerminalTest, TheLogSeesEveryCharacterAsReceived) {
    log_received();
    pc.on_idle([](FakePc& machine) {
        if (machine.com1().waiting() == 0) {
            machine.type("\x1d");
        }
    });
    connect("", "a\xE2");
    // The log keeps 0xE2 whole, while the screen would get 0x62, so logging has to come before the
    // eighth bit is cleared.
    EXPECT_EQ(logged, "a\xE2");
}

TEST_F(GenericTerminalTest, AnotherEscapeCharacter) {
    block.escape_character = 'q';
    connect("\x1dq", "");
    // With 'q' as the escape character, 0x1D is an ordinary key: it is sent with the eighth bit
    // set, as 0x9D, and 'q' ends the session.
    EXPECT_EQ(pc.com1().sent(), "\x9D");
}

}  // namespace
}  // namespace tarnel::test

namespace tarnel::test {
namespace {

// The build's answers as the commands that reach them give them.
using GenericProgramTest = ProgramTest;

TEST_F(GenericProgramTest, SetBaudLeavesTheRateUnknown) {
    std::string screen = run("set baud 9600\rstatus\r");
    EXPECT_TRUE(shows(screen, "9600\r\r\nCommand not implemented.\r\nTarnel-MS>")) << screen;
    EXPECT_TRUE(shows(screen, "Baud rate is unknown")) << screen;
}

TEST_F(GenericProgramTest, KeyDefinitionsAreNotImplemented) {
    std::string screen = run("show key\rset key\r");
    EXPECT_TRUE(shows(screen, "Not implemented.")) << screen;
    EXPECT_TRUE(shows(screen, "set key\r\r\n?Not implemented\r\n")) << screen;
}

TEST_F(GenericProgramTest, SetPortFileHandleOfFiveDigitsIsNotKnown) {
    std::string screen = run("set port file-handle\r12345\r");
    EXPECT_TRUE(shows(screen,
                      "set port file-handle\r\r\nHandle: 12345\r\r\nWarning: Handle not known."
                      "\r\nAny routine using the communications port will\r\nprobably not work."
                      "\r\nTarnel-MS>"))
        << screen;
}

TEST_F(GenericProgramTest, TheFirstConnectAsksForAHandleWhenComOneCannotBeOpened) {
    pc.com1().set_connected(false);
    // The literals are split because a 'c' straight after \x1d would be read as a further hex
    // digit. The keys connect, answer the question with 3, return to the prompt, then connect and
    // return once more.
    std::string screen =
        run("connect\r3\r\x1d"
            "cconnect\r\x1d"
            "c");
    const std::string question =
        "\r\n?Warning: Cannot open com port"
        "\r\nEnter a file handle.  Check your DOS manual if you are"
        "\r\nnot certain what value to supply (generally 3).\r\nHandle: 3\r";
    size_t first = screen.find(question);
    ASSERT_NE(first, std::string::npos) << screen;
    // The search starts behind the first question, so another "Handle: " would mean that the
    // second connect asked again.
    EXPECT_EQ(screen.find("Handle: ", first + question.size()), std::string::npos) << screen;
}

}  // namespace
}  // namespace tarnel::test
