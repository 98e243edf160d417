// The end-of-line field, the text field, and the answer to an unknown function code.

#include "app/command_table.h"
#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

constexpr char text_help[] = " Some text $";

class ConfirmTextTest : public ParserTest {
  protected:
    // A keyword of the main table, then the end of the line.
    std::string confirm(std::string_view keys) {
        return run_at_prompt(keys, [&] {
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
            confirmed = comnd_read_confirm();
        });
    }

    // A keyword of the main table, then text into a buffer of room places, then the end of line.
    std::string text(std::string_view keys, size_t room = sizeof buffer) {
        return run_at_prompt(keys, [&] {
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
            uint8_t count = 0;
            ASSERT_TRUE(comnd_read_text(buffer, room, text_help, count));
            taken.assign(reinterpret_cast<const char*>(buffer), count);
            confirmed = comnd_read_confirm();
        });
    }

    bool confirmed = false;
    uint8_t buffer[command_line_size] = {};
    std::string taken;
};

TEST_F(ConfirmTextTest, TheEndOfTheLineIsConfirmed) {
    for (const char* keys : {"exit\r", "exit   \r", "exit\n", "exit \x1b\r"}) {
        confirm(keys);
        EXPECT_TRUE(confirmed) << keys;
    }
}

TEST_F(ConfirmTextTest, TextWhereTheLineShouldEndFails) {
    confirm("exit x\r");
    EXPECT_FALSE(confirmed);
    confirm("exit now\r");
    EXPECT_FALSE(confirmed);
}

TEST_F(ConfirmTextTest, EscRingsTheBellAndIsTakenOut) {
    EXPECT_EQ(confirm("exit \x1b\r"), "exit  \b \b\a\r");
}

TEST_F(ConfirmTextTest, QuestionMarkExplainsTheConfirmation) {
    EXPECT_EQ(confirm("exit ?"), "exit ? Confirm with carriage return\r\nP>exit ");
    EXPECT_EQ(confirm("exit ?\r"), "exit ? Confirm with carriage return\r\nP>exit \r");
    EXPECT_TRUE(confirmed);
}

TEST_F(ConfirmTextTest, FormFeedClearsTheScreenAndConfirms) {
    // The form feed echoes as a blank; the generic screen clears with a new line, once when
    // the line is read and once when the confirmation takes it.
    EXPECT_EQ(confirm("exit\f"), "exit \r\n\r\n");
    EXPECT_TRUE(confirmed);
}

TEST_F(ConfirmTextTest, TextKeepsCaseAndEveryBlank) {
    text("take Ab  C\td \r");
    EXPECT_EQ(taken, "Ab  C d ");
    EXPECT_TRUE(confirmed);
    // Blanks after the one that ends the keyword belong to the text.
    text("take  x\r");
    EXPECT_EQ(taken, " x");
}

TEST_F(ConfirmTextTest, TextMayBeEmpty) {
    text("take\r");
    EXPECT_EQ(taken, "");
    EXPECT_TRUE(confirmed);
}

TEST_F(ConfirmTextTest, QuestionMarkFirstShowsHelpAndReadsOn) {
    EXPECT_EQ(text("take ?x\r"), "take ? Some text \r\nP>take x\r");
    EXPECT_EQ(taken, "x");
}

TEST_F(ConfirmTextTest, QuestionMarkAfterTextIsLiteral) {
    EXPECT_EQ(text("take a?b\r"), "take a?b\r");
    EXPECT_EQ(taken, "a?b");
}

TEST_F(ConfirmTextTest, EscInTextRingsAndIsTakenOut) {
    EXPECT_EQ(text("take a\x1b"
                   "b\r"),
              "take a \b \b\ab\r");
    EXPECT_EQ(taken, "ab");
}

TEST_F(ConfirmTextTest, FormFeedEndsTheText) {
    text("take ab\f");
    EXPECT_EQ(taken, "ab");
    EXPECT_TRUE(confirmed);
}

TEST_F(ConfirmTextTest, TextNeverOverrunsTheCallersBuffer) {
    text("take abcdefg\r", 4);
    EXPECT_EQ(taken, "abcd");
    EXPECT_EQ(buffer[4], 0);
    EXPECT_TRUE(confirmed);
}

TEST_F(ConfirmTextTest, UnknownFunctionCodesAreProgramErrors) {
    for (int code : {0, 6, 99}) {
        bool result = true;
        std::string screen = run_at_prompt("", [&] {
            ComndCall call;
            call.code = code;
            result = COMND(call);
        });
        EXPECT_FALSE(result) << code;
        EXPECT_EQ(screen, "\r\n?Program error   Invalid COMND call") << code;
    }
}

TEST_F(ConfirmTextTest, ControlCFailsTheText) {
    bool result = true;
    run_at_prompt(
        "take\x1b"
        "ab\x03",
        [&] {
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
            uint8_t count = 0;
            result = comnd_read_text(buffer, sizeof buffer, text_help, count);
        });
    EXPECT_FALSE(result);
    EXPECT_EQ(process.interrupt_flag, 'C');
}

}  // namespace
}  // namespace tarnel::test
