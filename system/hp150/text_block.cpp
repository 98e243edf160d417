// The help and status texts of connect mode: each line on an inverse-video bar across the
// screen.

#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

// Inverse video, 80 blanks, and the cursor back at the start of the line.
constexpr char inverse_bar[] =
    "\x1b&dB"
    "                                        "
    "                                        "
    "\r$";

// One line, up to and including its LF (or to the end of the text); where the next begins.
const char* show_line(const char* line) {
    dos::display_string(inverse_bar);  // 09h
    while (*line != '\0') {
        const char c = *line++;
        dos::display_char(static_cast<uint8_t>(c));  // 02h
        if (c == '\n') {
            break;
        }
    }
    return line;
}

}  // namespace

void sys_show_text_block(const char* zero_text) {
    dos::display_string("\r\n$");  // 09h
    for (const char* line = zero_text; *line != '\0';) {
        line = show_line(line);
    }
    dos::display_string("\r\n\x1b&d@$");  // 09h
}

}  // namespace tarnel
