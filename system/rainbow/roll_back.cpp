// Rolling back through the lines that scrolled off the top of the screen, by screen and by
// line, and forward again.

#include "core/system_layer.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

using rainbow::write_mode_normal;
using rainbow::write_mode_scroll;

void previous_screen() {
    TerminalState& state = terminal_state;
    ScreenLine line;
    if (!state.lines_above.pop(line)) {
        return;
    }
    save_cursor();
    for (int row = screen_line_count; row >= 1; --row) {
        ScreenLine current;
        copy_screen_line(row, current);
        state.lines_below.push(current);
    }
    sys_clear_screen();
    write_screen_line(screen_line_count, line, write_mode_normal);
    for (int row = screen_line_count - 1; row >= 1 && state.lines_above.pop(line); --row) {
        write_screen_line(row, line, write_mode_normal);
    }
    restore_cursor();
}

void next_screen() {
    TerminalState& state = terminal_state;
    ScreenLine line;
    if (!state.lines_below.pop(line)) {
        return;
    }
    save_cursor();
    for (int row = 1; row <= screen_line_count; ++row) {
        ScreenLine current;
        copy_screen_line(row, current);
        state.lines_above.push(current);
    }
    sys_clear_screen();
    write_screen_line(1, line, write_mode_normal);
    for (int row = 2; row <= screen_line_count && state.lines_below.pop(line); ++row) {
        write_screen_line(row, line, write_mode_normal);
    }
    restore_cursor();
}

void roll_back_line() {
    TerminalState& state = terminal_state;
    ScreenLine line;
    if (!state.lines_above.pop(line)) {
        return;
    }
    ScreenLine bottom;
    copy_screen_line(screen_line_count, bottom);
    state.lines_below.push(bottom);
    save_cursor();
    print_text("\x1b[H\x1bM$");  // home, reverse index: the screen moves down a line
    write_screen_line(1, line, write_mode_normal);
    restore_cursor();
}

void roll_forward_line() {
    TerminalState& state = terminal_state;
    ScreenLine line;
    if (!state.lines_below.pop(line)) {
        return;
    }
    ScreenLine top;
    copy_screen_line(1, top);
    state.lines_above.push(top);
    save_cursor();
    print_text(
        "\x1b[24;0H\x1b"
        "D$");  // bottom row, index: the screen moves up a line
    write_screen_line(screen_line_count, line, write_mode_scroll);
    restore_cursor();
}

bool rolled_back() {
    return !terminal_state.lines_below.empty();
}

// One line at a time: whether the user went back by screens or by lines, the newest line
// below is the one under the bottom row.
void roll_forward_to_the_host_screen() {
    while (rolled_back()) {
        roll_forward_line();
    }
}

}  // namespace tarnel
