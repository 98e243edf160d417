#pragma once
// Character-level reading of the command line, for the SET fields that no COMND code parses:
// the decimal reader and SET ESCAPE's literal character.

#include <cstdint>

namespace tarnel {

// The next character of the line as it stands at the parse position, consumed whatever it is
// (blanks are not skipped, terminators are taken too); more of the line is read when all has
// been taken. False on a Control-C from the keyboard, as a failed COMND call.
bool take_line_char(uint8_t& c);

// After the help for a "?" just taken: takes it out of the line, shows the prompt and the line
// again and parses the line again from its start.
[[noreturn]] void reshow_after_help();

}  // namespace tarnel
