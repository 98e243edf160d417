// COMND code 5: the rest of the line as text, blanks and case kept. The terminator stays in
// the line, so a confirmation after the text succeeds.

#include "core/system_layer.h"
#include "parser/command_line.h"
#include "parser/fields.h"

namespace tarnel {

namespace {

struct TextField {
    uint8_t* buffer;
    size_t room;
    uint8_t count = 0;

    // What does not fit in the caller's buffer is taken from the line but not kept.
    void append(uint8_t c) {
        if (count < room) {
            buffer[count++] = c;
        }
    }
};

// "?" before any text: help, then the line again, and reading goes on (no reparse).
void show_text_help(const char* help) {
    drop_terminator();
    show_text(help);
    reshow();
}

}  // namespace

// A literal "?" in the last place of a full line would leave no room for the line's end: it is
// refused with the bell like an ESC.
uint8_t parse_text(uint8_t* buffer, size_t room, const char* help) {
    TextField field{buffer, room};
    CommandLine& line = command_line;
    line.skip_blanks = false;
    for (;;) {
        if (line.position >= line.end) {
            read_line();
            continue;
        }
        uint8_t c = line.text[line.position];
        if (c == carriage_return || c == line_feed) {
            return field.count;
        }
        if (c == form_feed) {
            sys_clear_screen();
            return field.count;
        }
        if (c == '?' && field.count == 0) {
            show_text_help(help);
            continue;
        }
        ++line.position;
        if (c == escape || (c == '?' && line.position > line_text_room)) {
            ring_bell();
            drop_consumed_char();
            continue;
        }
        field.append(c == tab ? ' ' : c);
    }
}

}  // namespace tarnel
