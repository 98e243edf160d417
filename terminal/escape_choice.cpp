#include "terminal/escape_commands.h"

namespace tarnel {

namespace {

// Lower-case letters become capitals, and control characters and 20h..3Fh move into 40h..5Fh:
// Control-C, "c", "C" and "#" are all "C".
uint8_t letter_of(uint8_t k) {
    return static_cast<uint8_t>((k & 0xDF) | 0x40);
}

}  // namespace

EscapeCommand escape_command_for(uint8_t k, uint8_t escape_character) {
    const uint8_t letter = letter_of(k);
    if (k == ' ') {
        return EscapeCommand::resume;
    }
    switch (letter) {
        case 'C':
            return EscapeCommand::close;
        case 'S':
            return EscapeCommand::status;
        case 'B':
            return EscapeCommand::send_break;
        case 'M':
            return EscapeCommand::toggle_mode_line;
        default:
            break;
    }
    if (k == '?') {
        return EscapeCommand::help;
    }
    if (k == escape_character) {
        return EscapeCommand::send_escape;
    }
    if (letter == 'Q') {
        return EscapeCommand::quit_logging;
    }
    if (letter == 'R') {
        return EscapeCommand::resume_logging;
    }
    if (k == '0') {  // before P, whose letter "0" shares
        return EscapeCommand::send_null;
    }
    if (letter == 'P') {
        return EscapeCommand::push;
    }
    return EscapeCommand::unknown;
}

}  // namespace tarnel
