// Where the parser's characters come from: the command source on top of the take stack, or
// the keyboard, whose characters the program echoes itself.

#include "command/command_line.h"
#include "command/process_state.h"
#include "command/take_stack.h"
#include "platform/dos/dos.h"
#include "settings/settings.h"

namespace tarnel {

namespace {

// Backspace is not echoed (the editing step shows its own erasing); a control character that
// would move the cursor in some unknown way is shown as a blank.
void echo_keyboard_char(uint8_t c) {
    if (c == backspace) {
        return;
    }
    show_line_char(c);
}

uint8_t read_keyboard() {
    // With debug on, DOS sees Control-C itself and the handler passes it on.
    uint8_t c = settings.debug ? dos::read_char_checked()  // 08h
                               : dos::read_char_raw();     // 07h
    return c & 0x7F;
}

}  // namespace

bool is_blank(uint8_t c) {
    return c == ' ' || c == tab;
}

void show_line_char(uint8_t c) {
    bool shown_as_is = c >= ' ' || c == carriage_return || c == line_feed || c == tab;
    dos::display_char(shown_as_is ? c : ' ');  // 02h
}

// A field without a help text of its own shows nothing for it.
void show_text(const char* dollar_text) {
    if (dollar_text != nullptr) {
        dos::display_string(dollar_text);  // 09h
    }
}

void ring_bell() {
    dos::display_char(bell);  // 02h
}

uint8_t read_source_character() {
    if (!take_stack_empty()) {
        return next_source_character();
    }
    uint8_t c = read_keyboard();
    echo_keyboard_char(c);
    if (c == control_c) {
        show_text("^C$");
        process.interrupt_flag = 'C';
        throw ComndInterrupted{};
    }
    return c == tab ? ' ' : c;
}

}  // namespace tarnel
