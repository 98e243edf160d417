#include "platform/rainbow/rainbow_console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dos/pc.h"
#include "platform/host/translated_write.h"
#include "platform/rainbow/screen_memory.h"

namespace rainbow {

namespace {

constexpr uint8_t control_c = 0x03;

size_t append(uint8_t* out, const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

// SGR for a Rainbow attribute byte (low-true bits).
size_t rendition(uint8_t attribute, uint8_t* out) {
    char text[24] = "\x1b[0";
    if ((attribute & attribute_bold) == 0)
        std::strcat(text, ";1");
    if ((attribute & attribute_underline) == 0)
        std::strcat(text, ";4");
    if ((attribute & attribute_blink) == 0)
        std::strcat(text, ";5");
    if ((attribute & attribute_reverse) == 0)
        std::strcat(text, ";7");
    std::strcat(text, "m");
    return append(out, text);
}

size_t cursor_to(int row, int column, uint8_t* out) {
    char text[16];
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
    return append(out, text);
}

bool is_line_drawing(uint8_t c) {
    return c > 0 && c < 0x20;
}

// A cell as the terminal shows it, with G0 as the cell needs it (line drawing or ASCII):
// the line-drawing set's blank and other controls as blanks, the upper half as Latin-1.
size_t cell_text(uint8_t c, bool& line_drawing, uint8_t* out) {
    size_t length = 0;
    if (is_line_drawing(c) != line_drawing) {
        line_drawing = !line_drawing;
        length = append(out, line_drawing ? "\x1b(0" : "\x1b(B");
    }
    if (line_drawing) {
        out[length] = static_cast<uint8_t>(c + first_line_drawing);
        return length + 1;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        out[length] = ' ';
        return length + 1;
    }
    return length + latin1_as_utf8(c, out + length);
}

}  // namespace

RainbowConsole::RainbowConsole(host::Console& terminal, ScreenMemory& memory)
    : terminal_(terminal), output_(memory) {}

void RainbowConsole::power_on() {
    output_.set_host_columns(terminal_.columns());
    uint8_t text[ConsoleOutput::max_output];
    terminal_.write(text, output_.power_on(text));
}

void RainbowConsole::power_off() {
    const uint8_t text[] = "\x1b[r\x1b>";
    terminal_.write(text, sizeof text - 1);
}

// ---- Output ----

void RainbowConsole::write(const uint8_t* data, size_t count) {
    bytes_written_ += count;
    if (output_.screen().wrap_pending()) {
        output_.set_host_columns(terminal_.columns());  // where the terminal's width matters
    }
    if (count == 1) {
        uint8_t out[ConsoleOutput::max_output];  // interrupt 29h's: no chunk to gather
        if (const size_t length = output_.feed(data[0], out)) {
            terminal_.write(out, length);
        }
    } else {
        host::write_translated(terminal_, output_, data, count);
    }
    queue_reply();
}

// The terminal gets the cells at their place, then its cursor back (below).
void RainbowConsole::show_cells(int row, int column, const uint8_t* characters,
                                const uint8_t* attributes, int count) {
    VtScreen& screen = output_.screen();
    screen.write_cells(row, column, characters, attributes, count);
    output_.set_host_columns(terminal_.columns());
    uint8_t text[20 * line_capacity + 128];
    size_t length = append(text, screen.origin_mode() ? "\x1b[?6l" : "");
    length += append(text + length, screen.insert_mode() ? "\x1b[4l" : "");
    length += append(text + length, "\x0f\x1b(B");
    length += cursor_to(row, column, text + length);
    // Up to the end of the line, and only what the terminal has room for on the row.
    const int columns = std::min(screen.columns(), output_.host_columns());
    const int end = count < columns - column ? column + count : columns;
    int shown_attribute = -1;
    bool line_drawing = false;
    for (int i = column; i < end; ++i) {
        const Cell cell = screen.cell(row, i);
        if (cell.attribute != shown_attribute) {
            length += rendition(cell.attribute, text + length);
            shown_attribute = cell.attribute;
        }
        length += cell_text(cell.character, line_drawing, text + length);
    }
    length += cursor_back(text + length);
    terminal_.write(text, length);
}

// The terminal's cursor, rendition, character sets, origin and insert modes as the model
// has them, a pending wrap included (by writing the last column again, where the terminal's
// line ends there too).
size_t RainbowConsole::cursor_back(uint8_t* out) {
    const VtScreen& screen = output_.screen();
    size_t length = append(out, screen.insert_mode() ? "\x1b[4h" : "");
    length += append(out + length, screen.origin_mode() ? "\x1b[?6h" : "");
    length += output_.cursor_position(out + length);
    bool line_drawing = false;
    if (screen.wrap_pending() && output_.host_columns() == screen.columns()) {
        const Cell last = screen.cell(screen.cursor_row(), screen.columns() - 1);
        length += rendition(last.attribute, out + length);
        length += cell_text(last.character, line_drawing, out + length);
    }
    length += append(out + length, screen.g0_line_drawing() ? "\x1b(0" : "\x1b(B");
    length += append(out + length, screen.g1_line_drawing() ? "\x1b)0" : "\x1b)B");
    length += append(out + length, screen.shifted_out() ? "\x0e" : "\x0f");
    return length + rendition(screen.current_attribute(), out + length);
}

// ---- Keys ----

void RainbowConsole::key(const RainbowKey& key) {
    keys_.push_back(key);  // typed too far ahead, the key is lost
}

void RainbowConsole::feed_key_byte(uint8_t c) {
    const bool was_pending = parser_.pending();
    parser_.feed(c, *this);
    if (parser_.pending() && !was_pending) {
        pending_since_ = dos::clock_hundredths();
    }
}

bool RainbowConsole::time_is_up() const {
    return dos::hundredths_since(pending_since_) >= escape_wait;
}

void RainbowConsole::collect() {
    if (poll_hook_ != nullptr) {
        poll_hook_();
    }
    // While the program shows what it receives, every look at the keyboard would cost a
    // question to the terminal per character shown: it is asked at every so many looks only.
    const bool busy = bytes_written_ != written_at_last_look_;
    written_at_last_look_ = bytes_written_;
    if (busy && ++busy_looks_ % busy_looks_per_question != 0) {
        return;
    }
    ask_for_keys();
}

void RainbowConsole::ask_for_keys() {
    // One byte may give a key sequence's worth of keys; the rest waits in the terminal.
    while (keys_.count() < keys_.capacity - max_key_text) {
        std::optional<uint8_t> c = terminal_.poll_key();
        if (!c) {
            break;
        }
        feed_key_byte(*c);
    }
    if (parser_.pending() && time_is_up()) {
        parser_.flush(*this);
    }
}

void RainbowConsole::pop_key() {
    keys_.pop_front();
    text_taken_ = 0;
}

std::optional<uint8_t> RainbowConsole::next_text_byte() {
    while (!keys_.empty()) {
        const RainbowKey& key = keys_.front();
        if (text_taken_ < key.length) {
            const uint8_t c = key.text[text_taken_++];
            if (text_taken_ == key.length) {
                pop_key();
            }
            return c;
        }
        pop_key();  // a key with no text for MS-DOS
    }
    return std::nullopt;
}

// The console answers at once, while the program waits for the answer: it goes ahead of any
// keys typed before it (behind them only while MS-DOS is partway through a key's text).
void RainbowConsole::queue_reply() {
    if (!output_.reply_waiting()) {
        return;
    }
    uint8_t reply[ConsoleOutput::max_reply];
    const size_t length = output_.take_reply(reply);
    const bool ahead = text_taken_ == 0;
    for (size_t n = 0; n < length; ++n) {
        const RainbowKey answer = plain_key(reply[ahead ? length - 1 - n : n]);
        if (!ahead) {
            key(answer);
        } else {
            keys_.push_front(answer);
        }
    }
}

std::optional<uint8_t> RainbowConsole::poll_key() {
    collect();
    return next_text_byte();
}

bool RainbowConsole::key_waiting() {
    collect();
    return !keys_.empty();
}

// Keys the terminal holds and not yet collected keep its input from having ended.
bool RainbowConsole::input_ended() {
    return keys_.empty() && !parser_.pending() && terminal_.input_ended();
}

std::optional<uint8_t> RainbowConsole::wait_key() {
    for (;;) {
        collect();
        if (std::optional<uint8_t> c = next_text_byte()) {
            return c;
        }
        if (parser_.pending()) {
            dos::machine_host().idle();  // the rest of the sequence, or its time, will come
            continue;
        }
        std::optional<uint8_t> c = terminal_.wait_key();
        if (!c) {
            return std::nullopt;
        }
        feed_key_byte(*c);
    }
}

bool RainbowConsole::take_control_c() {
    collect();
    if (keys_.empty()) {
        return !parser_.pending() && terminal_.take_control_c();
    }
    const RainbowKey& key = keys_.front();
    if (key.code != control_c || text_taken_ != 0) {
        return false;
    }
    pop_key();
    return true;
}

std::optional<uint16_t> RainbowConsole::take_key_code() {
    collect();
    if (keys_.empty() || text_taken_ != 0) {
        return std::nullopt;
    }
    const uint16_t code = keys_.front().code;
    pop_key();
    return code;
}

bool RainbowConsole::settle_keys() {
    collect();
    return !keys_.empty();
}

}  // namespace rainbow
