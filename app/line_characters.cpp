/*
 * Works on command_line's own position and end, beneath the COMND calls.
 */
#include "app/line_characters.h"

#include "parser/command_line.h"

namespace tarnel {

bool take_line_char(uint8_t& c) {
    CommandLine& line = command_line;
    try {
        while (line.position >= line.end) {
            read_line();
        }
    } catch (const ComndInterrupted&) {
        return false;
    }
    line.skip_blanks = false;
    c = line.text[line.position++];
    return true;
}

void reshow_after_help() {
    // The "?" must go first, or the reparse would meet it again.
    drop_consumed_char();
    reshow();
    reparse();
}

}  // namespace tarnel
