// What arrives from the host on its way to the screen: the sequence watchers, which answer
// the host's requests and follow its mode switches, and the watch for lines that scroll off
// the top of the screen into the roll-back.

#include <cstdio>

#include "core/settings.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t bottom_row = 24;

void answer_identification() {
    send_text_to_host("\x1b[?6c", false);
}

void answer_status() {
    send_text_to_host("\x1b[0n", false);  // no malfunction
}

// DECREPTPARM: the line's parity, character size and speeds (the VT100's speed codes are
// eight times the generator's rate index), a clock multiplier of 1 and no switches.
void report_parameters(int solicited) {
    const uint8_t parity = current_port().parity;
    const int parity_code = parity == parity_odd ? 4 : parity == parity_even ? 5 : 1;
    const int bits_code = parity == parity_none ? 1 : 2;
    const uint8_t rates = rainbow::in_port(rainbow::port::baud_rate_generator);
    char text[40];
    std::snprintf(text, sizeof text, "\x1b[%d;%d;%d;%d;%d;1;0x", solicited, parity_code, bits_code,
                  (rates >> 4) * 8, (rates & 0x0F) * 8);
    send_text_to_host(text, false);
}

void report_parameters_unasked() {
    report_parameters(2);  // reports may come unasked from now on
}

void report_parameters_asked() {
    report_parameters(3);  // reports only when asked
}

void keypad_application() {
    terminal_state.keypad = KeypadMode::application;
}

void keypad_numeric() {
    terminal_state.keypad = KeypadMode::numeric;
}

void cursor_keys_application() {
    terminal_state.cursor_keys = CursorKeyMode::application;
}

void cursor_keys_normal() {
    terminal_state.cursor_keys = CursorKeyMode::normal;
}

// The console resets itself; what the terminal keeps of the host's modes goes back with it.
void full_reset() {
    keypad_numeric();
    cursor_keys_normal();
}

struct SequenceWatcher {
    const char* pattern;
    void (*action)();
    int position;
};

SequenceWatcher watchers[] = {
    {"\x1b[c", answer_identification, 0},
    {"\x1b[0c", answer_identification, 0},
    {"\x1bZ", answer_identification, 0},
    {"\x1b[5n", answer_status, 0},
    {"\x1b[0x", report_parameters_unasked, 0},
    {"\x1b[1x", report_parameters_asked, 0},
    {"\x1b=", keypad_application, 0},
    {"\x1b>", keypad_numeric, 0},
    {"\x1b[?1h", cursor_keys_application, 0},
    {"\x1b[?1l", cursor_keys_normal, 0},
    {"\x1b"
     "c",
     full_reset, 0},
};

int watchers_partway = 0;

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

// Whether c can scroll the screen up: a line feed (LF, VT, FF), a character with a wrap
// pending at the right margin, or the final of a sequence that indexes or scrolls (IND, NEL,
// SU). The watch follows sequences only as far as to know their final.
enum class Sequence : uint8_t { none, escape, control };
Sequence sequence = Sequence::none;

// The final of the sequence, or 0 while it goes on.
uint8_t sequence_final(uint8_t c) {
    if (sequence == Sequence::escape && c == '[') {
        sequence = Sequence::control;
        return 0;
    }
    const uint8_t first_final = sequence == Sequence::escape ? 0x30 : 0x40;
    if (c >= first_final && c <= 0x7E) {
        sequence = Sequence::none;
        return c;
    }
    return 0;
}

bool may_scroll(uint8_t c) {
    if (c == esc) {
        sequence = Sequence::escape;
        return false;
    }
    if (c >= '\n' && c <= '\f') {
        return true;
    }
    if (c < 0x20) {
        return false;
    }
    if (sequence != Sequence::none) {
        const uint8_t final = sequence_final(c);
        return final == 'D' || final == 'E' || final == 'S';
    }
    return (rainbow::peek(rainbow::screen_segment, rainbow::cursor_flags_offset) &
            rainbow::wrap_pending_flag) != 0;
}

}  // namespace

// Every pattern begins with ESC: between sequences, with no watcher partway, any other
// character leaves them all where they are.
void watch_sequences(uint8_t c) {
    if (c != esc && watchers_partway == 0) {
        return;
    }
    watchers_partway = 0;
    for (SequenceWatcher& watcher : watchers) {
        watch(watcher, c);
        watchers_partway += watcher.position > 0 ? 1 : 0;
    }
}

void reset_sequence_watchers() {
    for (SequenceWatcher& watcher : watchers) {
        watcher.position = 0;
    }
    watchers_partway = 0;
    sequence = Sequence::none;
}

// With the cursor on the bottom row and a character that can scroll, the top line is kept
// before the character is shown; it goes onto the roll-back only when the character did
// scroll it off the screen (the console moved another line to the top). So the watch copies
// a line per line that may scroll, not per character.
void show_on_screen(uint8_t c) {
    const bool watched = may_scroll(c) && rainbow::peek(rainbow::screen_segment,
                                                        rainbow::cursor_row_offset) == bottom_row;
    ScreenLine top;
    uint16_t place = 0;
    if (watched) {
        copy_screen_line(1, top);
        place = line_place(1);
    }
    dos::fast_console_output(c);  // interrupt 29h
    if (watched && line_place(1) != place) {
        terminal_state.lines_above.push(top);
    }
}

}  // namespace tarnel
