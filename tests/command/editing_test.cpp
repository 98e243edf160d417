// The editing keys while a line is typed: what they show and what is left to parse.

#include "app/command_table.h"
#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

constexpr KeywordEntry set_entries[] = {{"BAUD", 1}, {"BELL", 2}, {"BLOCK-CHECK-TYPE", 3}};
constexpr KeywordTable set_table = {set_entries, 3};

class EditingTest : public ParserTest {
  protected:
    // A command keyword; after SET a parameter keyword; then text to the end of the line.
    std::string parse(std::string_view keys) {
        return run_at_prompt(keys, [&] {
            command.reset();
            parameter.reset();
            uint16_t value = 0;
            if (!comnd_read_keyword(main_command_table, command_summary, value)) {
                return;
            }
            command = value;
            if (value == 22 && comnd_read_keyword(set_table, nullptr, value)) {
                parameter = value;
            }
            uint8_t text[command_line_size];
            uint8_t count = 0;
            if (comnd_read_text(text, sizeof text, nullptr, count)) {
                rest.assign(reinterpret_cast<const char*>(text), count);
            }
        });
    }

    std::optional<uint16_t> command;
    std::optional<uint16_t> parameter;
    std::string rest;
};

TEST_F(EditingTest, EscCompletesEachKeywordAndTypingGoesOn) {
    EXPECT_EQ(parse("SET BA\x1b 9600\r"), "SET BA \b \bUD  9600\r");
    EXPECT_EQ(parameter, 1);
    EXPECT_EQ(rest, " 9600");
}

TEST_F(EditingTest, ControlWRemovesTheLastWord) {
    // The Control-W echoes as a blank, which it erases; one backspace per character removed.
    EXPECT_EQ(parse("set baud 96\x17"
                    "1200\r"),
              "set baud 96 \b \b\b\b^U\r\n1200\r");
    EXPECT_EQ(parameter, 1);
    EXPECT_EQ(rest, "1200");
    EXPECT_EQ(parse("set baud \x17"
                    "bell x\r"),
              "set baud  \b \b\b\b\b\b\b^U\r\nbell x\r");
    EXPECT_EQ(parameter, 2);
    EXPECT_EQ(rest, "x");
}

TEST_F(EditingTest, ControlWOnAnEmptyLineRings) {
    EXPECT_EQ(parse("\x17"
                    "exit\r"),
              " \b \b\aexit\r");
    EXPECT_EQ(command, 8);
}

TEST_F(EditingTest, ControlUStartsTheLineAgain) {
    EXPECT_EQ(parse("sen\x15"
                    "exit\r"),
              "sen \r^U\r\nP>exit\r");
    EXPECT_EQ(command, 8);
}

TEST_F(EditingTest, BackspaceAndDeleteRemoveOneCharacter) {
    EXPECT_EQ(parse("ex\bxit\r"), "ex\b \b \bxit\r");
    EXPECT_EQ(command, 8);
    EXPECT_EQ(parse("exx\x7fit\r"), "exx\x7f\b \b \bit\r");
    EXPECT_EQ(command, 8);
}

TEST_F(EditingTest, BackspaceOnAnEmptyLineRingsAndShowsThePromptAgain) {
    EXPECT_EQ(parse("\b"), "\a\r^U\r\nP>");
    EXPECT_EQ(parse("\bexit\r"), "\a\r^U\r\nP>exit\r");
    EXPECT_EQ(command, 8);
}

TEST_F(EditingTest, AnEditBehindAFieldAlreadyTakenParsesTheLineAgain) {
    // SET BAUD was taken; the backspaces reach back into BAUD, which becomes BELL.
    parse("set ba\x1b\b\b\b\bell x\r");
    EXPECT_EQ(parameter, 2);
    EXPECT_EQ(rest, "x");
}

TEST_F(EditingTest, TabIsABlankAndControlCharactersEchoAsBlanks) {
    EXPECT_EQ(parse("set\tbell\r"), "set\tbell\r");
    EXPECT_EQ(parameter, 2);
    EXPECT_EQ(parse("take a\x01"
                    "b\r"),
              "take a b\r");
    EXPECT_EQ(rest,
              "a\x01"
              "b");
}

TEST_F(EditingTest, EighthBitOfAKeyIsCleared) {
    parse("take \xe1\r");
    EXPECT_EQ(rest, "a");
}

TEST_F(EditingTest, AFullLineRefusesMoreCharactersWithTheBell) {
    std::string keys = "take " + std::string(130, 'x') + "\r";
    std::string screen = parse(keys);
    EXPECT_EQ(rest, std::string(command_line_size - 1 - 5, 'x'));
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\a'), 130 - (command_line_size - 1 - 5));
    EXPECT_EQ(command, 26);
}

TEST_F(EditingTest, AFullLineStillTakesItsEnd) {
    // "take " and 122 characters fill the line; the "?" then has the last place, and as a
    // literal of the text it would leave none for the carriage return.
    std::string text(command_line_size - 1 - 5, 'x');
    std::string screen = parse("take " + text + "?\r");
    EXPECT_EQ(rest, text);
    EXPECT_EQ(screen.substr(screen.size() - 3), "?\a\r");
    // An ESC in the last place is refused as any character is.
    parse(std::string(command_line_size - 1 - 4, ' ') + "exit\x1b\r");
    EXPECT_EQ(command, 8);
}

TEST_F(EditingTest, ARestartAfterAFollowUpQuestionStartsTheOuterLineAgain) {
    // The follow-up question has returned; an error on its line goes back to the outer prompt.
    int runs = 0;
    pc.type("exit\rq\rexit\r");
    pc.take_screen();
    pc.run([&] {
        at_prompt("P>$", [&] {
            ++runs;
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
            at_prompt("Q>$", [] {
                uint8_t text[command_line_size];
                uint8_t count = 0;
                return comnd_read_text(text, sizeof text, nullptr, count);
            });
            comnd_read_keyword(main_command_table, nullptr, value);  // finds the question's end
        });
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(pc.take_screen(),
              "\r\nP>exit\r\r\nQ>q\r\r\n?Invalid command or operand\r\nP>exit\r\r\nQ>");
}

}  // namespace
}  // namespace tarnel::test
