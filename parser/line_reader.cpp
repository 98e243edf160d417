// Reading the line: characters are stored until one of the five line terminators arrives; the
// editing keys change the text and restart the parse, which then reads on.
//
// A line that would grow past its 128 places refuses further characters with the bell, keeping
// the last place for the terminator; editing keys and terminators are still taken, so the user
// can shorten the line or end it.

#include "core/system_layer.h"
#include "parser/command_line.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

void show_char(uint8_t c) {
    dos::display_char(c);  // 02h
}

void erase_blank_echo() {
    show_char(backspace);
    show_char(' ');
    show_char(backspace);
}

// Control-W: the blanks at the end of the line, then the word before them.
[[noreturn]] void erase_word() {
    erase_blank_echo();
    uint8_t& end = command_line.end;
    if (end == 0) {
        ring_bell();
        reparse();
    }
    uint8_t removed = 0;
    while (end > 0 && is_blank(command_line.text[end - 1])) {
        --end;
        ++removed;
    }
    while (end > 0 && !is_blank(command_line.text[end - 1])) {
        --end;
        ++removed;
    }
    for (uint8_t i = 0; i < removed; ++i) {
        show_char(backspace);
    }
    sys_clear_line();
    reparse();
}

// Control-U.
[[noreturn]] void erase_line() {
    sys_erase_typed_line();
    show_text(command_line.prompt);
    empty_line();
    reparse();
}

// Backspace or DEL.
[[noreturn]] void erase_char() {
    if (command_line.end == 0) {
        ring_bell();
        erase_line();
    }
    sys_erase_char();
    show_char(' ');
    show_char(backspace);
    --command_line.end;
    reparse();
}

// The last place is kept for a terminator that completes the line (an ESC is no such one:
// the field parser may keep a blank in its place).
uint8_t room_for(uint8_t c) {
    return is_line_terminator(c) ? command_line_size : line_text_room;
}

bool is_editing_key(uint8_t c) {
    return c == control_w || c == control_u || c == backspace || c == delete_key;
}

// Each of them restarts the parse.
[[noreturn]] void edit(uint8_t editing_key) {
    if (editing_key == control_w) {
        erase_word();
    }
    if (editing_key == control_u) {
        erase_line();
    }
    erase_char();
}

void store_terminator(uint8_t c) {
    command_line.text[command_line.end++] = c;
}

// A carriage return or line feed that would end an empty line brings the prompt again.
void end_line(uint8_t c) {
    if (command_line.end == 0) {
        reprompt();
    }
    store_terminator(c);
}

}  // namespace

// A character refused because the line is full is not echoed either.
void read_line() {
    for (;;) {
        SourceChar typed = read_source_character();
        uint8_t c = typed.c;
        if (!is_editing_key(c) && command_line.end >= room_for(c)) {
            ring_bell();
            continue;
        }
        echo_typed(typed);
        if (is_editing_key(c)) {
            edit(c);
        }
        switch (c) {
            case '?':
                store_terminator(c);
                return;
            case escape:
                erase_blank_echo();
                store_terminator(c);
                return;
            case form_feed:
                sys_clear_screen();
                sys_home_cursor();
                end_line(c);
                return;
            case carriage_return:
            case line_feed:
                end_line(c);
                return;
            default:
                command_line.text[command_line.end++] = c;
        }
    }
}

}  // namespace tarnel
