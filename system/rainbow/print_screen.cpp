// The screen on the printer: each line's characters up to its last that is not a blank. A
// printer has no line-drawing set: those cells print as the letters that select them.

#include "platform/dos/dos.h"
#include "platform/rainbow/screen_memory.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

uint8_t printed_as(uint8_t c) {
    if (c == 0) {
        return ' ';
    }
    return c < 0x20 ? static_cast<uint8_t>(c + rainbow::first_line_drawing) : c;
}

}  // namespace

void print_screen() {
    for (int row = 1; row <= screen_line_count; ++row) {
        ScreenLine line;
        copy_screen_line(row, line);
        uint8_t text[screen_line_length + 2];
        int length = 0;
        int printed = 0;  // up to the last character that is not a blank
        for (int i = 0; i < screen_line_length && line.characters[i] != rainbow::line_end_marker;
             ++i) {
            text[length++] = printed_as(line.characters[i]);
            if (text[length - 1] != ' ') {
                printed = length;
            }
        }
        text[printed++] = '\r';
        text[printed++] = '\n';
        dos::write_handle(dos::printer_handle, text, static_cast<uint16_t>(printed));  // 40h
    }
}

}  // namespace tarnel
