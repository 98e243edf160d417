// What arrives from the host on its way to the screen: the five sequence watchers, and the
// watch for lines that scroll off the top of the screen into the roll-back.

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t bottom_row = 24;
constexpr uint8_t identification[] = {esc, '[', '?', '6', 'c'};

void answer_identification() {
    for (uint8_t c : identification) {
        sys_port_output(c);
    }
}

void keypad_application() {
    terminal_state.keypad = KeypadMode::application;
}

void keypad_numeric() {
    terminal_state.keypad = KeypadMode::numeric;
}

// ESC c would reset the console; shown as ESC, space, c it is nothing.
void defuse_reset() {
    dos::fast_console_output(' ');  // interrupt 29h
}

struct SequenceWatcher {
    const char* pattern;
    void (*action)();
    int position;
};

SequenceWatcher watchers[] = {
    {"\x1b[c", answer_identification, 0},
    {"\x1bZ", answer_identification, 0},
    {"\x1b=", keypad_application, 0},
    {"\x1b>", keypad_numeric, 0},
    {"\x1b"
     "c",
     defuse_reset, 0},
};

// A character that breaks a match starts the watcher afresh without being tried as the
// first character of the pattern.
void watch(SequenceWatcher& watcher, uint8_t c) {
    if (static_cast<uint8_t>(watcher.pattern[watcher.position]) != c) {
        watcher.position = 0;
        return;
    }
    ++watcher.position;
    if (watcher.pattern[watcher.position] == '\0') {
        watcher.position = 0;
        watcher.action();
    }
}

}  // namespace

void watch_sequences(uint8_t c) {
    for (SequenceWatcher& watcher : watchers) {
        watch(watcher, c);
    }
}

void reset_sequence_watchers() {
    for (SequenceWatcher& watcher : watchers) {
        watcher.position = 0;
    }
}

// With the cursor on the bottom row, the top line is kept before the character is shown; it
// goes onto the roll-back only when the character did scroll it off the screen (the console
// moved another line to the top). Characters that only look as if they might (a control, or
// the rest of an escape sequence, while a wrap is pending) leave the roll-back alone.
void show_on_screen(uint8_t c) {
    const bool on_bottom_row =
        rainbow::peek(rainbow::screen_segment, rainbow::cursor_row_offset) == bottom_row;
    ScreenLine top;
    uint16_t place = 0;
    if (on_bottom_row) {
        copy_screen_line(1, top);
        place = line_place(1);
    }
    dos::fast_console_output(c);  // interrupt 29h
    if (on_bottom_row && line_place(1) != place) {
        terminal_state.lines_above.push(top);
    }
}

}  // namespace tarnel
