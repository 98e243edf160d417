#pragma once
// What the Rainbow's console does with every byte written to it: the screen model takes it,
// and the host terminal gets it, so that the two show the same screen. No I/O: bytes in,
// bytes for the host terminal out.
//
// The host terminal does not get what would make it differ from a Rainbow or answer on the
// keyboard: device queries (identification, status and cursor reports, ESC Z, ESC [ x),
// operating-system and device-control strings, the keypad-mode switches (the host keypad
// stays in application mode so that its keys can be told from the main keys), ENQ, and the
// C1 controls 80h to 9Fh. Rows are held to the Rainbow's 24 (cursor rows and the bottom
// margin), so a taller terminal scrolls where the Rainbow does; after the alignment test the
// margins are given again. Bytes A0h to FFh go out as UTF-8. The console answers a cursor
// position report itself, from the model.
//
// A terminal of another width than the Rainbow's shows the Rainbow's columns from the left:
// the line ends where the Rainbow's does (a wrap goes out as CR LF), and on a narrower one
// what falls beyond its right edge is not shown.

#include <cstddef>
#include <cstdint>

#include "platform/rainbow/screen_memory.h"
#include "platform/rainbow/vt_parser.h"
#include "platform/rainbow/vt_screen.h"

namespace rainbow {

constexpr size_t max_held_sequence = 64;

// A character of the Rainbow's set as the host terminal gets it: the upper half taken as
// Latin-1, in UTF-8. One or two bytes at out; returns how many.
size_t latin1_as_utf8(uint8_t byte, uint8_t* out);

class ConsoleOutput {
  public:
    // The most bytes one call of feed gives.
    static constexpr size_t max_output = max_held_sequence + 32;
    static constexpr size_t max_reply = 16;

    explicit ConsoleOutput(ScreenMemory& memory) : screen_(memory) {}

    // Takes one byte written to the console; puts what the host terminal gets into out (room
    // for max_output) and returns how many. Always inline: a call of its own for every
    // character written costs more than the printable character's work.
    [[gnu::always_inline]] size_t feed(uint8_t byte, uint8_t* out) {
        if (parser_.prints(byte)) {  // most of what comes: no event to build and take apart
            const CursorBefore before = cursor_before();
            screen_.print(byte);
            return print(byte, before, out);
        }
        return feed_through_parser(byte, out);
    }

    // What the host terminal needs at power-on to match the model: a blank screen, the
    // margins and auto-wrap of the model, the keypad in application mode.
    size_t power_on(uint8_t* out);

    // The answer to the last cursor position report request, taken once; 0 when none.
    size_t take_reply(uint8_t* out);
    bool reply_waiting() const { return reply_length_ > 0; }

    // The host terminal's width; 0 when it is not known (taken to be the Rainbow's).
    void set_host_columns(int columns) { host_columns_ = columns; }
    int host_columns() const { return host_columns_ > 0 ? host_columns_ : screen_.columns(); }
    // The cursor sequence (ESC [ row ; column H) that puts the terminal's cursor where the
    // model has it, origin mode counted in.
    size_t cursor_position(uint8_t* out) const;

    VtScreen& screen() { return screen_; }
    const VtScreen& screen() const { return screen_; }

  private:
    struct CursorBefore {
        int row;
        int column;
        bool wrap_pending;
        int columns;
    };
    CursorBefore cursor_before() const {
        return {screen_.cursor_row(), screen_.cursor_column(), screen_.wrap_pending(),
                screen_.columns()};
    }
    // What the terminal gets for a character the model has put on the screen: the character
    // as it is, where the terminal's cursor follows by itself.
    size_t feed_through_parser(uint8_t byte, uint8_t* out);
    size_t print(uint8_t byte, const CursorBefore& before, uint8_t* out) {
        if (!before.wrap_pending && !host_cursor_astray_ && byte < 0x80 &&
            host_columns() == before.columns) {
            out[0] = byte;
            return 1;
        }
        return print_moving_cursor(byte, before, out);
    }
    size_t print_moving_cursor(uint8_t byte, const CursorBefore& before, uint8_t* out);
    size_t pass_other(uint8_t byte, const std::optional<VtEvent>& event, const CursorBefore& before,
                      bool was_ground, uint8_t* out);
    size_t pass_event(const VtEvent& event, const CursorBefore& before, uint8_t* out);
    size_t cursor_to(int row, int column, uint8_t* out) const;
    size_t release_held(uint8_t* out);
    size_t rewrite_rows(const VtEvent& event, uint8_t* out);
    void prepare_reply();

    VtParser parser_;
    VtScreen screen_;
    uint8_t held_[max_held_sequence] = {};
    size_t held_count_ = 0;
    bool passing_through_ = false;  // a sequence too long to hold goes on as it comes
    uint8_t reply_[max_reply] = {};
    size_t reply_length_ = 0;
    int host_columns_ = 0;
    bool host_cursor_astray_ = false;  // a character beyond the terminal's edge was not shown
};

}  // namespace rainbow
