#pragma once
// The number reader of SET END-OF-LINE and of the SEND and RECEIVE subcommands: decimal digits
// read character by character right after the keyword, ended by the end of the line.

#include <cstdint>

namespace tarnel {

struct DecimalRange {
    uint8_t low;
    uint8_t high;
    const char* help;   // dollar-ended, shown for "?"
    const char* error;  // dollar-ended, shown for a number out of range
    // A stretch inside the range that is refused too (none when refused_low is above
    // refused_high).
    uint8_t refused_low = 1;
    uint8_t refused_high = 0;
};

// What one character does to the number being read.
enum class DecimalStep { more, end, help, not_confirmed };

// Digits build the number (held at 1000 once it passes that, so no count of digits can wrap it
// back into range); the end of the line ends it; "?" asks for help; anything else refuses it.
DecimalStep decimal_step(uint8_t c, uint16_t& number, bool& digit_seen);

bool decimal_in_range(const DecimalRange& range, uint16_t number);

// Reads the number and stores it into field. Help, a refusal and an out-of-range number do not
// return: they re-show the line or abandon the command as the parser does. False only when the
// parser fails (a Control-C at the keyboard).
bool read_decimal_byte(const DecimalRange& range, uint8_t& field);

}  // namespace tarnel
