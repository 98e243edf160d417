// The decimal reader of SET END-OF-LINE, SET SEND and SET RECEIVE: every range at both ends
// and one past them, with its error text, and the characters that refuse a number.

#include <string>

#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

struct DecimalCase {
    const char* command;
    const char* message;  // shown after the command's echo; "" when the number is taken
    uint8_t Settings::*field;
    uint8_t value;  // the field afterwards
    // Typed first where a number taken is the default, so that the command has something to
    // change.
    const char* other = nullptr;
};

// Fields keep their defaults when a number is refused: 80, 94, 0, 0, 0, 0, "#", "#", 1, 1, 8,
// 13, and 13 for the end-of-line character.
const DecimalCase decimal_cases[] = {
    {"set send packet-length 19", "\r\nIllegal packet length", &Settings::send_packet_length, 80},
    {"set send packet-length 20", "", &Settings::send_packet_length, 20},
    {"set send packet-length 94", "", &Settings::send_packet_length, 94},
    {"set send packet-length 95", "\r\nIllegal packet length", &Settings::send_packet_length, 80},
    {"set send packet-length 100000000000000000020", "\r\nIllegal packet length",
     &Settings::send_packet_length, 80},
    {"set send packet-length 276", "\r\nIllegal packet length", &Settings::send_packet_length, 80},
    {"set send packet-length 00000050", "", &Settings::send_packet_length, 50},
    {"set receive packet-length 19", "\r\nIllegal packet length", &Settings::receive_packet_length,
     94},
    {"set receive packet-length 20", "", &Settings::receive_packet_length, 20},
    {"set receive packet-length 95", "\r\nIllegal packet length", &Settings::receive_packet_length,
     94},

    {"set send padchar 0", "", &Settings::send_padchar, 0, "set send padchar 5"},
    {"set send padchar 31", "", &Settings::send_padchar, 31},
    {"set send padchar 32", "\r\nIllegal pad character", &Settings::send_padchar, 0},
    {"set send padchar 126", "\r\nIllegal pad character", &Settings::send_padchar, 0},
    {"set send padchar 127", "", &Settings::send_padchar, 127},
    {"set send padchar 128", "\r\nIllegal pad character", &Settings::send_padchar, 0},
    {"set receive padchar 127", "", &Settings::receive_padchar, 127},
    {"set receive padchar 32", "\r\nIllegal pad character", &Settings::receive_padchar, 0},
    {"set receive padchar 126", "\r\nIllegal pad character", &Settings::receive_padchar, 0},

    {"set send padding 99", "", &Settings::send_padding, 99},
    {"set send padding 100", "\r\nIllegal number of pad characters", &Settings::send_padding, 0},
    {"set receive padding 0", "", &Settings::receive_padding, 0, "set receive padding 5"},
    {"set receive padding 99", "", &Settings::receive_padding, 99},
    {"set receive padding 100", "\r\nIllegal number of pad characters", &Settings::receive_padding,
     0},

    {"set send quote 32", "\r\nIllegal control character prefix", &Settings::send_prefix, '#'},
    {"set send quote 33", "", &Settings::send_prefix, 33},
    {"set send quote 126", "", &Settings::send_prefix, 126},
    {"set send quote 127", "\r\nIllegal control character prefix", &Settings::send_prefix, '#'},
    {"set receive quote 32", "\r\nIllegal control character prefix", &Settings::receive_prefix,
     '#'},
    {"set receive quote 126", "", &Settings::receive_prefix, 126},
    // "?" to "_" are the images of control characters, which no receiver tells apart.
    {"set send quote 62", "", &Settings::send_prefix, 62},
    {"set send quote 63", "\r\nIllegal control character prefix", &Settings::send_prefix, '#'},
    {"set send quote 65", "\r\nIllegal control character prefix", &Settings::send_prefix, '#'},
    {"set receive quote 95", "\r\nIllegal control character prefix", &Settings::receive_prefix,
     '#'},
    {"set receive quote 96", "", &Settings::receive_prefix, 96},

    {"set send start-of-packet 0", "", &Settings::send_start, 0},
    {"set send start-of-packet 31", "", &Settings::send_start, 31},
    {"set send start-of-packet 32", "\r\nIllegal start-of-packet character", &Settings::send_start,
     1},
    {"set receive start-of-packet 31", "", &Settings::receive_start, 31},
    {"set receive start-of-packet 32", "\r\nIllegal start-of-packet character",
     &Settings::receive_start, 1},

    {"set send timeout 0", "", &Settings::send_timeout, 0},
    {"set send timeout 94", "", &Settings::send_timeout, 94},
    {"set send timeout 95", "\r\nIllegal timeout value", &Settings::send_timeout, 8},
    {"set receive timeout 0", "", &Settings::receive_timeout, 0},
    {"set receive timeout 95", "\r\nIllegal timeout value", &Settings::receive_timeout, 13},

    {"set end-of-line 0", "", &Settings::send_eol, 0},
    {"set end-of-line 31", "", &Settings::send_eol, 31},
    {"set end-of-line 32", "\r\nIllegal end-of-line character", &Settings::send_eol, 13},

    // No digit, or a character that is no digit: the number is refused whatever the range.
    {"set end-of-line", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line 1x", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line -1", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line +1", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line 1 ", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line  1", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set end-of-line 1\t", "\r\n?Not confirmed", &Settings::send_eol, 13},
    {"set send timeout 9 9", "\r\n?Not confirmed", &Settings::send_timeout, 8},
    {"set send timeout", "\r\n?Not confirmed", &Settings::send_timeout, 8},
};

class DecimalReaderTest : public ProgramTest {};

TEST_F(DecimalReaderTest, RangesAndErrorTexts) {
    for (const DecimalCase& c : decimal_cases) {
        const std::string keys = std::string(c.command) + "\r";
        const std::string first = c.other != nullptr ? std::string(c.other) + "\r" : "";
        const std::string first_shown = c.other != nullptr ? first + main_prompt : "";
        const std::string shown = fresh_session(first + keys);
        // The line is echoed (a TAB as itself), the message follows, then the next prompt.
        EXPECT_EQ(shown, first_shown + keys + c.message + main_prompt) << c.command;
        EXPECT_EQ(settings.*c.field, c.value) << c.command;
    }
}

// ESC after digits refuses the number; ESC completion of the keyword before it does not.
TEST_F(DecimalReaderTest, EscapeAfterTheDigitsRefusesTheNumber) {
    std::string shown = session("set send timeout 5\x1b");
    EXPECT_NE(shown.find("\r\n?Not confirmed" + main_prompt), std::string::npos);
    EXPECT_EQ(settings.send_timeout, 8);
}

TEST_F(DecimalReaderTest, CompletedKeywordIsFollowedByTheNumber) {
    session(
        "set send tim\x1b"
        "12\r");
    EXPECT_EQ(settings.send_timeout, 12);
}

// "?" shows the range on a new line, then the prompt and the line, and typing goes on.
TEST_F(DecimalReaderTest, QuestionMarkShowsTheRangeAndTypingGoesOn) {
    std::string shown = session("set send packet-length ?50\r");
    EXPECT_EQ(shown,
              "set send packet-length ?\r\nDecimal number between 20 and 94"
              "\r\nTarnel-MS>set send packet-length 50\r" +
                  main_prompt);
    EXPECT_EQ(settings.send_packet_length, 50);
}

TEST_F(DecimalReaderTest, QuestionMarkAfterDigitsKeepsThemInTheLine) {
    std::string shown = session("set receive padchar 1?27\r");
    EXPECT_EQ(shown,
              "set receive padchar 1?\r\nDecimal number between 0 and 31 or 127"
              "\r\nTarnel-MS>set receive padchar 127\r" +
                  main_prompt);
    EXPECT_EQ(settings.receive_padchar, 127);
}

TEST_F(DecimalReaderTest, HelpTextsOfEverySubcommand) {
    const struct {
        const char* command;
        const char* help;
    } helps[] = {
        {"set send packet-length ", "Decimal number between 20 and 94"},
        {"set send padchar ", "Decimal number between 0 and 31 or 127"},
        {"set send padding ", "Decimal number between 0 and 99"},
        {"set send quote ", "Decimal number between 33 and 62 or 96 and 126"},
        {"set send start-of-packet ", "Decimal number between 0 and 31"},
        {"set receive timeout ", "Decimal number between 0 and 94"},
        {"set end-of-line ", "Decimal number between 0 and 31"},
    };
    for (const auto& h : helps) {
        std::string shown = fresh_session(std::string(h.command) + "?");
        EXPECT_EQ(shown, std::string(h.command) + "?\r\n" + h.help + main_prompt + h.command)
            << h.command;
    }
}

// In a command file the abandoned command does not end the file: its next line runs.
TEST_F(DecimalReaderTest, RefusedNumberInACommandFileGoesOnWithTheNextLine) {
    pc.write_file("NUMBERS.CMD", "set send timeout 95\r\nset send padding 7\r\n");
    std::string shown = session("take numbers.cmd\r");
    EXPECT_NE(shown.find("\r\nIllegal timeout value"), std::string::npos);
    EXPECT_EQ(settings.send_timeout, 8);
    EXPECT_EQ(settings.send_padding, 7);
}

}  // namespace
}  // namespace tarnel::test
