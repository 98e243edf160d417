// Where the parser's characters come from: the command source on top of the take stack, or
// the keyboard, whose characters the program echoes itself.

#include "core/process_state.h"
#include "core/settings.h"
#include "parser/command_line.h"
#include "parser/take_stack.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

uint8_t read_key() {
    // With debug on, DOS sees Control-C itself and the handler passes it on.
    return settings.debug ? dos::read_char_checked()  // 08h
                          : dos::read_char_raw();     // 07h
}

uint8_t read_keyboard() {
    for (;;) {
        const uint8_t c = read_key();
        if (c != extended_key) {
            return c & 0x7F;
        }
        if (scan_code_takes_back(read_key())) {
            return backspace;
        }
    }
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

SourceChar read_source_character() {
    if (!take_stack_empty()) {
        return {next_source_character(), false};
    }
    end_macro_chain();
    uint8_t c = read_keyboard();
    if (c == control_c) {
        echo_typed({c, true});
        show_text("^C$");
        process.interrupt_flag = 'C';
        throw ComndInterrupted{};
    }
    return {c == tab ? static_cast<uint8_t>(' ') : c, true, c};
}

void echo_typed(SourceChar c) {
    if (c.typed && c.as_typed != backspace) {
        show_line_char(c.as_typed);
    }
}

}  // namespace tarnel
