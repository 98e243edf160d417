// The screen on the printer: each line's characters up to its last that is not a blank.

#include "platform/dos/dos.h"
#include "platform/rainbow/screen_memory.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

void print_screen() {
    for (int row = 1; row <= screen_line_count; ++row) {
        ScreenLine line;
        copy_screen_line(row, line);
        uint8_t text[screen_line_length + 2];
        int length = 0;
        int printed = 0;  // up to the last character that is not a blank
        for (int i = 0; i < screen_line_length && line.characters[i] != rainbow::line_end_marker;
             ++i) {
            text[length++] = line.characters[i] == 0 ? ' ' : line.characters[i];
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
