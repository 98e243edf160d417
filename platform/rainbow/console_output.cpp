#include "platform/rainbow/console_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rainbow {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t enq = 0x05;

size_t append_text(uint8_t* out, const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

bool is_query(const VtEvent& event) {
    if (event.kind == VtEvent::escape) {
        return event.intermediate == 0 && event.final == 'Z';  // DECID
    }
    return event.final == 'c' || event.final == 'n' || event.final == 'x';  // DA, DSR, DECREQTPARM
}

bool is_keypad_switch(const VtEvent& event) {
    return event.kind == VtEvent::escape && event.intermediate == 0 &&
           (event.final == '=' || event.final == '>');
}

bool is_full_reset(const VtEvent& event) {
    return event.kind == VtEvent::escape && event.intermediate == 0 && event.final == 'c';
}

// DECALN, and DECCOLM (ESC [ ? 3 h or l).
bool resets_margins(const VtEvent& event) {
    if (event.kind == VtEvent::escape) {
        return event.intermediate == '#' && event.final == '8';
    }
    if (event.marker != '?' || (event.final != 'h' && event.final != 'l')) {
        return false;
    }
    for (int i = 0; i < event.param_count; ++i) {
        if (event.params[i] == 3) {
            return true;
        }
    }
    return false;
}

}  // namespace

size_t ConsoleOutput::feed_through_parser(uint8_t byte, uint8_t* out) {
    const bool was_ground = parser_.in_ground();
    const std::optional<VtEvent> event = parser_.feed(byte);
    const CursorBefore before = cursor_before();
    if (event) {
        screen_.apply(*event);
    }
    if (event && event->kind == VtEvent::print) {
        return print(byte, before, out);
    }
    size_t length = pass_other(byte, event, before, was_ground, out);
    if (event && host_cursor_astray_ && screen_.cursor_column() < host_columns()) {
        length += cursor_position(out + length);
        host_cursor_astray_ = false;
    }
    return length;
}

size_t ConsoleOutput::pass_other(uint8_t byte, const std::optional<VtEvent>& event,
                                 const CursorBefore& before, bool was_ground, uint8_t* out) {
    if (event && event->kind == VtEvent::execute) {
        // Controls act at once, also in the middle of a sequence, on either screen.
        if (byte == enq) {
            return 0;
        }
        if (byte >= '\n' && byte <= '\f' && before.row == screen_rows - 1 &&
            screen_.scroll_bottom() != screen_rows - 1) {
            return 0;  // the last row, below the margins: a taller terminal has more
        }
        out[0] = byte;
        return 1;
    }
    if (was_ground && parser_.in_ground()) {
        return 0;  // DEL, a C1 control
    }
    if (parser_.in_string()) {
        held_count_ = 0;
        passing_through_ = false;
        return 0;
    }
    if (byte == esc || (held_count_ == 0 && !passing_through_ && !was_ground)) {
        // A new sequence: one that was coming is abandoned unseen. (The ESC that ended a
        // string was swallowed with it and is put back in front.)
        held_count_ = 0;
        passing_through_ = false;
        if (byte != esc) {
            held_[held_count_++] = esc;
        }
    }
    size_t length = 0;
    if (passing_through_) {
        out[length++] = byte;
    } else if (held_count_ < max_held_sequence) {
        held_[held_count_++] = byte;
    } else {
        length = release_held(out);
        out[length++] = byte;
        passing_through_ = true;
    }
    if (event) {
        length += passing_through_ ? 0 : pass_event(*event, before, out + length);
        held_count_ = 0;
        passing_through_ = false;
    } else if (parser_.in_ground()) {
        held_count_ = 0;  // a sequence the Rainbow ignores: the host does not see it either
        passing_through_ = false;
    }
    return length;
}

size_t ConsoleOutput::release_held(uint8_t* out) {
    std::memcpy(out, held_, held_count_);
    const size_t length = held_count_;
    held_count_ = 0;
    return length;
}

// Where the widths differ, the terminal's cursor is moved as the model's moved: to the next
// line at a wrap, back onto the last column where auto-wrap is off.
size_t ConsoleOutput::print_moving_cursor(uint8_t byte, const CursorBefore& before, uint8_t* out) {
    const int columns = screen_.columns();
    int column = before.column;
    size_t length = 0;
    const bool same_width = host_columns() == columns;
    if (before.wrap_pending && screen_.autowrap()) {
        column = 0;
        if (!same_width) {
            const bool stays =
                before.row == screen_rows - 1 && before.row != screen_.scroll_bottom();
            length += append_text(out, stays ? "\r" : "\r\n");
        }
    }
    if (column >= host_columns()) {
        host_cursor_astray_ = true;
        return length;
    }
    if (host_cursor_astray_) {
        length += cursor_to(screen_.cursor_row(), column, out + length);
        host_cursor_astray_ = false;
    }
    length += latin1_as_utf8(byte, out + length);
    if (!same_width && !screen_.autowrap() && column == columns - 1 && host_columns() > columns) {
        out[length++] = '\b';
    }
    return length;
}

size_t ConsoleOutput::cursor_to(int row, int column, uint8_t* out) const {
    const int top = screen_.origin_mode() ? screen_.scroll_top() : 0;
    char text[24];
    const int length = std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1 - top, column + 1);
    std::memcpy(out, text, static_cast<size_t>(length));
    return static_cast<size_t>(length);
}

// A wrap pending on a wider terminal is its cursor one past the Rainbow's last column.
size_t ConsoleOutput::cursor_position(uint8_t* out) const {
    const bool past_end = screen_.wrap_pending() && host_columns() > screen_.columns();
    return cursor_to(screen_.cursor_row(), past_end ? screen_.columns() : screen_.cursor_column(),
                     out);
}

size_t ConsoleOutput::pass_event(const VtEvent& event, const CursorBefore& before, uint8_t* out) {
    if (is_query(event)) {
        if (event.kind == VtEvent::control_sequence && event.final == 'n' && event.marker == 0 &&
            event.param(0, 0, 0) == 6) {
            prepare_reply();
        }
        held_count_ = 0;
        return 0;
    }
    if (is_keypad_switch(event)) {
        held_count_ = 0;
        return 0;
    }
    if (is_full_reset(event)) {
        // The terminal is reset by parts: its own full reset would also take it off a
        // screen of its own that the program shows on.
        held_count_ = 0;
        const size_t length = append_text(out, before.columns != narrow_columns ? "\x1b[?3l" : "");
        return length + power_on(out + length);
    }
    if (resets_margins(event)) {
        // The terminal's margins are all of its rows now; the Rainbow's are its 24.
        const size_t length = release_held(out);
        return length + append_text(out + length, "\x1b[1;24r");
    }
    if (event.kind == VtEvent::control_sequence && event.marker == 0 && event.intermediate == 0 &&
        (event.final == 'H' || event.final == 'f' || event.final == 'd' || event.final == 'r')) {
        return rewrite_rows(event, out);
    }
    return release_held(out);
}

// Row numbers beyond the Rainbow's 24 are given to the host as 24, and a bottom margin left
// out is 24, not the host's last row.
size_t ConsoleOutput::rewrite_rows(const VtEvent& event, uint8_t* out) {
    char text[32];
    const int row = event.param(0, 1);
    if (event.final == 'r') {
        const int bottom = event.param(1, screen_rows);
        if (bottom < screen_rows) {
            return release_held(out);
        }
        std::snprintf(text, sizeof text, "\x1b[%d;%dr", row, screen_rows);
    } else if (row <= screen_rows) {
        return release_held(out);
    } else if (event.final == 'd') {
        std::snprintf(text, sizeof text, "\x1b[%dd", screen_rows);
    } else {
        std::snprintf(text, sizeof text, "\x1b[%d;%dH", screen_rows, event.param(1, 1));
    }
    held_count_ = 0;
    return append_text(out, text);
}

size_t latin1_as_utf8(uint8_t byte, uint8_t* out) {
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    out[0] = static_cast<uint8_t>(0xC0 | byte >> 6);
    out[1] = static_cast<uint8_t>(0x80 | (byte & 0x3F));
    return 2;
}

size_t ConsoleOutput::power_on(uint8_t* out) {
    screen_.reset();
    // Rendition, character sets, insert, origin and cursor-key modes, auto-wrap, margins.
    const size_t length = append_text(out, "\x1b[0m\x1b(B\x1b)B\x0f\x1b[4l\x1b[?6l\x1b[?1l");
    return length + append_text(out + length, screen_.autowrap()
                                                  ? "\x1b[?7h\x1b[1;24r\x1b[H\x1b[2J\x1b="
                                                  : "\x1b[?7l\x1b[1;24r\x1b[H\x1b[2J\x1b=");
}

void ConsoleOutput::prepare_reply() {
    const int row = screen_.cursor_row() + 1 - (screen_.origin_mode() ? screen_.scroll_top() : 0);
    char text[max_reply];
    const int length =
        std::snprintf(text, sizeof text, "\x1b[%d;%dR", row, screen_.cursor_column() + 1);
    std::memcpy(reply_, text, static_cast<size_t>(length));
    reply_length_ = static_cast<size_t>(length);
}

size_t ConsoleOutput::take_reply(uint8_t* out) {
    const size_t length = reply_length_;
    std::memcpy(out, reply_, length);
    reply_length_ = 0;
    return length;
}

}  // namespace rainbow
