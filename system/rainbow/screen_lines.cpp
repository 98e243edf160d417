// Lines of the screen memory, copied out and written back through the firmware, and the
// cursor kept through the console's cursor position report.

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

// The characters before the line's end marker, at most as many as the screen has columns.
uint8_t shown_length(const ScreenLine& line) {
    const int columns = rainbow::peek(rainbow::screen_segment, rainbow::columns_offset);
    int length = 0;
    while (length < columns && length < screen_line_length &&
           line.characters[length] != rainbow::line_end_marker) {
        ++length;
    }
    return static_cast<uint8_t>(length);
}

}  // namespace

TerminalState terminal_state;

uint16_t line_place(int row) {
    const uint16_t entry = static_cast<uint16_t>(rainbow::line_places_offset + 2 * (row - 1));
    return static_cast<uint16_t>(rainbow::peek(rainbow::screen_segment, entry) |
                                 rainbow::peek(rainbow::screen_segment, entry + 1) << 8);
}

void reset_terminal_state() {
    terminal_state.used = false;
    terminal_state.keypad = KeypadMode::numeric;
    terminal_state.cursor_keys = CursorKeyMode::normal;
    terminal_state.printer_echo = false;
    terminal_state.lines_above.clear();
    terminal_state.lines_below.clear();
    terminal_state.saved_cursor_length = 0;
    reset_sequence_watchers();
}

void LineStack::push(const ScreenLine& line) {
    newest_ = (newest_ + 1) % roll_back_lines;
    lines_[newest_] = line;
    if (count_ < roll_back_lines) {
        ++count_;
    }
}

bool LineStack::pop(ScreenLine& line) {
    if (count_ == 0) {
        return false;
    }
    line = lines_[newest_];
    newest_ = (newest_ + roll_back_lines - 1) % roll_back_lines;
    --count_;
    return true;
}

void copy_screen_line(int row, ScreenLine& line) {
    rainbow::begin_screen_read();  // int 18h function 8
    const uint16_t place = line_place(row);
    for (int i = 0; i < screen_line_length; ++i) {
        line.characters[i] =
            rainbow::peek(rainbow::screen_segment, static_cast<uint16_t>(place + i));
        line.attributes[i] = rainbow::peek(
            rainbow::screen_segment, static_cast<uint16_t>(place + rainbow::attributes_offset + i));
    }
    rainbow::end_screen_read();  // int 18h function 10
}

void write_screen_line(int row, const ScreenLine& line, uint8_t mode) {
    const uint8_t count = shown_length(line);
    if (count > 0) {
        rainbow::write_screen(mode, static_cast<uint8_t>(row), 1, line.characters, line.attributes,
                              count);  // int 18h function 20
    }
}

// ESC [ 6 n asks the console where the cursor is; it answers ESC [ row ; column R on the
// keyboard, which becomes ESC, what came before the R, and H.
void save_cursor() {
    print_text("\x1b[6n$");
    TerminalState& state = terminal_state;
    state.saved_cursor[0] = 0x1B;
    state.saved_cursor_length = 1;
    for (;;) {
        const uint8_t c = dos::read_char_checked();  // 08h
        if (c == 'R') {
            break;
        }
        if (state.saved_cursor_length < saved_cursor_size - 2) {
            state.saved_cursor[state.saved_cursor_length++] = c;
        }
    }
    state.saved_cursor[state.saved_cursor_length++] = 'H';
}

void restore_cursor() {
    for (int i = 0; i < terminal_state.saved_cursor_length; ++i) {
        dos::fast_console_output(terminal_state.saved_cursor[i]);  // interrupt 29h
    }
}

void save_screen() {
    rainbow::begin_screen_read();  // int 18h function 8
    for (int row = 1; row <= screen_line_count; ++row) {
        copy_screen_line(row, terminal_state.saved_screen[row - 1]);
    }
    rainbow::end_screen_read();  // int 18h function 10
    save_cursor();
}

void put_saved_screen_back() {
    sys_clear_screen();
    for (int row = 1; row <= screen_line_count; ++row) {
        write_screen_line(row, terminal_state.saved_screen[row - 1], rainbow::write_mode_normal);
    }
    restore_cursor();
}

}  // namespace tarnel
