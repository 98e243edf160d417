// Taking the next character of a field from the line and telling what kind it is.

#include "parser/command_line.h"

namespace tarnel {

CommandLine command_line;

bool is_line_terminator(uint8_t c) {
    return c == '?' || c == carriage_return || c == line_feed || c == form_feed;
}

bool append_shown(uint8_t c) {
    if (command_line.end >= line_text_room) {
        return false;
    }
    command_line.text[command_line.end++] = c;
    show_line_char(c);
    return true;
}

// Every terminator that completes the line is its last character, so a field that has taken
// everything needs more input: the line reader appends it.
FieldChar take_field_char() {
    CommandLine& line = command_line;
    for (;;) {
        if (line.position >= line.end) {
            read_line();
            continue;
        }
        uint8_t c = line.text[line.position];
        if (is_blank(c)) {
            ++line.position;
            if (line.skip_blanks) {
                continue;
            }
            line.skip_blanks = true;
            return {FieldClass::blank, c};
        }
        if (c == escape) {
            ++line.position;
            return {FieldClass::escape, c};
        }
        if (is_line_terminator(c)) {
            return {FieldClass::line_end, c};
        }
        line.skip_blanks = false;
        ++line.position;
        return {FieldClass::plain, c};
    }
}

namespace {

// The character is normally the last of the line; whatever follows it moves up.
void remove_char_at(uint8_t index) {
    CommandLine& line = command_line;
    for (uint8_t i = index; i + 1 < line.end; ++i) {
        line.text[i] = line.text[i + 1];
    }
    --line.end;
}

}  // namespace

void drop_consumed_char() {
    --command_line.position;
    remove_char_at(command_line.position);
}

void drop_terminator() {
    remove_char_at(command_line.position);
}

}  // namespace tarnel
