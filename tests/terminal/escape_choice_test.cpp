#include <gtest/gtest.h>

#include "terminal/escape_commands.h"

namespace tarnel {
namespace {

constexpr uint8_t control_bracket = 0x1D;

struct Case {
    uint8_t key;
    uint8_t escape;
    EscapeCommand expected;
};

class EscapeChoice : public testing::TestWithParam<Case> {};

TEST_P(EscapeChoice, FirstMatchingTestDecides) {
    const Case c = GetParam();
    EXPECT_EQ(escape_command_for(c.key, c.escape), c.expected)
        << "key " << int(c.key) << " escape " << int(c.escape);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EscapeChoice,
    testing::Values(
        Case{' ', control_bracket, EscapeCommand::resume},
        // C, c, Control-C and "#" all fold to C.
        Case{'C', control_bracket, EscapeCommand::close},
        Case{'c', control_bracket, EscapeCommand::close},
        Case{0x03, control_bracket, EscapeCommand::close},
        Case{'#', control_bracket, EscapeCommand::close},
        Case{'s', control_bracket, EscapeCommand::status},
        Case{'b', control_bracket, EscapeCommand::send_break},
        Case{'m', control_bracket, EscapeCommand::toggle_mode_line},
        Case{'?', control_bracket, EscapeCommand::help},
        Case{control_bracket, control_bracket, EscapeCommand::send_escape},
        Case{'q', control_bracket, EscapeCommand::quit_logging},
        Case{'R', control_bracket, EscapeCommand::resume_logging},
        // "0" folds to P but is tested first.
        Case{'0', control_bracket, EscapeCommand::send_null},
        Case{'p', control_bracket, EscapeCommand::push},
        Case{'x', control_bracket, EscapeCommand::unknown},
        Case{0x7F, control_bracket, EscapeCommand::unknown},
        // An escape character whose letter is C, S, B or M cannot be sent by typing it twice.
        Case{0x03, 0x03, EscapeCommand::close}, Case{0x13, 0x13, EscapeCommand::status},
        Case{0x02, 0x02, EscapeCommand::send_break},
        Case{0x0D, 0x0D, EscapeCommand::toggle_mode_line},
        // A space as the escape character resumes instead; "?" shows the help.
        Case{' ', ' ', EscapeCommand::resume}, Case{'?', '?', EscapeCommand::help},
        // Q and R come after the escape character.
        Case{0x11, 0x11, EscapeCommand::send_escape}, Case{'a', 'a', EscapeCommand::send_escape}));

}  // namespace
}  // namespace tarnel
