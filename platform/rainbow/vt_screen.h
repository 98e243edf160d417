#pragma once
// The console's VT100 screen: applies parser events to the screen memory. No I/O.
//
// A character of the line-drawing set (5Fh to 7Eh shown while that set is selected) is kept
// in screen memory as the VT100's character generator numbers it: 00h (blank) to 1Fh.
//
// The cursor column runs from 0 to the number of columns; the value one past the last column
// is the wrap pending at the right margin (the next printable character goes to the next
// line first), as terminals keep it. Where terminals differ in the corners, it does what
// tmux does.

#include <bitset>
#include <cstdint>

#include "platform/rainbow/screen_memory.h"
#include "platform/rainbow/vt_parser.h"

namespace rainbow {

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

class VtScreen {
  public:
    explicit VtScreen(ScreenMemory& memory);

    // Power-on and full reset (ESC c): blank screen, cursor home, margins and modes reset.
    void reset();
    void apply(const VtEvent& event);
    // A printable character, as apply() takes its print event.
    void print(uint8_t c) {
        print_character(c);
        sync_cursor_place();
    }

    // Firmware write of characters and attributes at a row and column (from 0), clipped at
    // the right margin; the cursor does not move. Null attributes leave them as they are.
    void write_cells(int row, int column, const uint8_t* characters, const uint8_t* attributes,
                     int count);

    int columns() const { return columns_; }
    int cursor_row() const { return row_; }
    // The column the cursor stands on (the last one while a wrap is pending).
    int cursor_column() const { return wrap_pending() ? columns_ - 1 : column_; }
    bool wrap_pending() const { return column_ >= columns_; }
    bool origin_mode() const { return origin_; }
    bool insert_mode() const { return insert_; }
    bool autowrap() const { return autowrap_; }
    int scroll_top() const { return top_; }
    int scroll_bottom() const { return bottom_; }
    // The character sets: G0 and G1 each ASCII or line drawing, SO shifts to G1.
    bool g0_line_drawing() const { return g0_line_drawing_; }
    bool g1_line_drawing() const { return g1_line_drawing_; }
    bool shifted_out() const { return shifted_out_; }
    Cell cell(int row, int column) const;
    uint8_t current_attribute() const { return attribute_; }

    // Auto-wrap as the setup gives it at power-on and after a reset.
    void set_setup_autowrap(bool on) { setup_autowrap_ = on; }

  private:
    using Handler = void (VtScreen::*)(const VtEvent& event);
    struct Action {
        uint8_t final;
        Handler handler;
    };
    static const Action controls[];
    static const Action escapes[];
    static const Action sequences[];
    static void run(const Action* table, VtScreen& screen, const VtEvent& event);

    void print_character(uint8_t c);
    // Out of line, as most characters need neither: the wrap a character pending at the
    // margin makes first (true when it wrapped), and insert mode's shift to the right.
    [[gnu::noinline]] bool wrap_before_print();
    [[gnu::noinline]] void make_room_at_cursor();

    // Controls.
    void backspace(const VtEvent&);
    void tab(const VtEvent&);
    void line_feed(const VtEvent&);
    void carriage_return(const VtEvent&);
    void shift_out(const VtEvent&);
    void shift_in(const VtEvent&);

    // Escape sequences.
    void index(const VtEvent&);
    void next_line(const VtEvent&);
    void reverse_index(const VtEvent&);
    void save_cursor(const VtEvent&);
    void restore_cursor(const VtEvent&);
    void set_tab(const VtEvent&);
    void full_reset(const VtEvent&);
    void align(const VtEvent&);
    void designate(const VtEvent& event);

    // Control sequences.
    void cursor_up(const VtEvent& event);
    void cursor_down(const VtEvent& event);
    void cursor_forward(const VtEvent& event);
    void cursor_backward(const VtEvent& event);
    void cursor_next_line(const VtEvent& event);
    void cursor_previous_line(const VtEvent& event);
    void cursor_column_absolute(const VtEvent& event);
    void cursor_position(const VtEvent& event);
    void cursor_row_absolute(const VtEvent& event);
    void erase_display(const VtEvent& event);
    void erase_line(const VtEvent& event);
    void insert_lines(const VtEvent& event);
    void delete_lines(const VtEvent& event);
    void insert_characters(const VtEvent& event);
    void delete_characters(const VtEvent& event);
    void erase_characters(const VtEvent& event);
    void scroll_up_lines(const VtEvent& event);
    void scroll_down_lines(const VtEvent& event);
    void set_margins(const VtEvent& event);
    void set_modes(const VtEvent& event);
    void reset_modes(const VtEvent& event);
    void clear_tabs(const VtEvent& event);
    void select_rendition(const VtEvent& event);

    void change_mode(const VtEvent& event, bool on);
    void set_columns(int columns);
    void home();
    void advance_line();
    void clamp_column();
    void scroll_up(int top, int bottom, int count);
    void scroll_down(int top, int bottom, int count);
    void clear_cells(int row, int from, int to);  // from inclusive, to exclusive
    void clear_line(int row);
    int line_slot(int row) const { return memory_.line_place(row) / line_stride % screen_rows; }
    void put(int row, int column, uint8_t character, uint8_t attribute);
    void sync_cursor();
    // The cursor's row, column and pending wrap; all that a printed character changes.
    void sync_cursor_place() {
        memory_.write(cursor_row_offset, static_cast<uint8_t>(row_ + 1));
        memory_.write(cursor_column_offset, static_cast<uint8_t>(cursor_column() + 1));
        memory_.write(cursor_flags_offset, wrap_pending() ? wrap_pending_flag : 0);
    }

    ScreenMemory& memory_;
    int columns_ = narrow_columns;
    int row_ = 0;
    int column_ = 0;
    int top_ = 0;
    int bottom_ = screen_rows - 1;
    uint8_t attribute_ = attribute_normal;
    bool origin_ = false;
    bool autowrap_ = true;
    bool insert_ = false;
    bool setup_autowrap_ = true;
    bool g0_line_drawing_ = false;
    bool g1_line_drawing_ = false;
    bool shifted_out_ = false;
    std::bitset<line_capacity> tab_stops_;
    // Lines the cursor left by wrapping at the right margin, by line slot (so the mark moves
    // with the line): a backspace at the start of the next line goes back onto them.
    std::bitset<screen_rows> wrapped_lines_;

    struct Saved {
        int row = 0;
        int column = 0;
        uint8_t attribute = attribute_normal;
        bool origin = false;
        bool g0_line_drawing = false;
        bool g1_line_drawing = false;
        bool shifted_out = false;
    } saved_;
};

}  // namespace rainbow
