/*
 * Turns parser events into changes of the screen memory. apply() sorts an event by kind, finds its
 * handler by final byte in a table, and afterwards copies the cursor, attribute and character sets
 * into memory; print() takes a shorter path that copies the cursor place alone. Handlers share the
 * cursor, the margins and the wrap marks. Rows are reached through the line place table, so
 * scrolling reorders places instead of copying cells, and a wrap mark is kept by line slot so that
 * it travels with its line.
 */
#include "platform/rainbow/vt_screen.h"

#include <algorithm>

namespace rainbow {

namespace {

constexpr int tab_width = 8;

int clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

// Each table ends with a null handler, which is what run() tests; a final byte of 0 therefore
// matches nothing. Vertical tab and form feed act as a line feed.
const VtScreen::Action VtScreen::controls[] = {
    {0x08, &VtScreen::backspace}, {0x09, &VtScreen::tab},       {0x0A, &VtScreen::line_feed},
    {0x0B, &VtScreen::line_feed}, {0x0C, &VtScreen::line_feed}, {0x0D, &VtScreen::carriage_return},
    {0x0E, &VtScreen::shift_out}, {0x0F, &VtScreen::shift_in},  {0, nullptr},
};

// Kept apart from the control sequences because the same final byte differs between them: 'D' is
// an index here and a cursor move to the left there.
const VtScreen::Action VtScreen::escapes[] = {
    {'D', &VtScreen::index},          {'E', &VtScreen::next_line},
    {'M', &VtScreen::reverse_index},  {'7', &VtScreen::save_cursor},
    {'8', &VtScreen::restore_cursor}, {'H', &VtScreen::set_tab},
    {'c', &VtScreen::full_reset},     {0, nullptr},
};

const VtScreen::Action VtScreen::sequences[] = {
    {'A', &VtScreen::cursor_up},               // CUU
    {'B', &VtScreen::cursor_down},             // CUD
    {'C', &VtScreen::cursor_forward},          // CUF
    {'D', &VtScreen::cursor_backward},         // CUB
    {'E', &VtScreen::cursor_next_line},        // CNL
    {'F', &VtScreen::cursor_previous_line},    // CPL
    {'G', &VtScreen::cursor_column_absolute},  // CHA
    {'`', &VtScreen::cursor_column_absolute},  // HPA
    {'H', &VtScreen::cursor_position},         // CUP
    {'f', &VtScreen::cursor_position},         // HVP
    {'d', &VtScreen::cursor_row_absolute},     // VPA
    {'J', &VtScreen::erase_display},           // ED
    {'K', &VtScreen::erase_line},              // EL
    {'L', &VtScreen::insert_lines},            // IL
    {'M', &VtScreen::delete_lines},            // DL
    {'@', &VtScreen::insert_characters},       // ICH
    {'P', &VtScreen::delete_characters},       // DCH
    {'X', &VtScreen::erase_characters},        // ECH
    {'S', &VtScreen::scroll_up_lines},         // SU
    {'T', &VtScreen::scroll_down_lines},       // SD
    {'r', &VtScreen::set_margins},             // DECSTBM
    {'h', &VtScreen::set_modes},               // SM, DECSET
    {'l', &VtScreen::reset_modes},             // RM, DECRST
    {'g', &VtScreen::clear_tabs},              // TBC
    {'m', &VtScreen::select_rendition},        // SGR
    {0, nullptr},
};

// The memory is held by reference and must outlive the screen. The first reset() runs with the
// default setup auto-wrap; a later set_setup_autowrap() shows only after the next reset.
VtScreen::VtScreen(ScreenMemory& memory) : memory_(memory) {
    reset();
}

void VtScreen::reset() {
    // The line places come first, as set_columns() clears and marks the lines through them. In
    // this order row n has slot n, so clearing the rows also clears every wrap mark.
    for (int row = 0; row < screen_rows; ++row) {
        memory_.set_line_place(row, static_cast<uint16_t>(row * line_stride));
    }
    set_columns(narrow_columns);
    autowrap_ = setup_autowrap_;
    origin_ = false;
    insert_ = false;
    attribute_ = attribute_normal;
    g0_line_drawing_ = false;
    g1_line_drawing_ = false;
    shifted_out_ = false;
    top_ = 0;
    bottom_ = screen_rows - 1;
    tab_stops_.reset();
    // Stops at 8, 16, 24 and so on, up to the full line capacity even though the screen starts
    // narrow, so they are already there when the width grows.
    for (int column = tab_width; column < line_capacity; column += tab_width) {
        tab_stops_.set(column);
    }
    saved_ = Saved{};
    row_ = 0;
    column_ = 0;
    sync_cursor();
}

// Clears the screen at the new width and writes the end marker just past the last column of each
// line. columns_ is set first because clear_line() reads it. The cursor is left alone, so callers
// must place it afterwards.
void VtScreen::set_columns(int columns) {
    columns_ = columns;
    memory_.write(columns_offset, static_cast<uint8_t>(columns));
    for (int row = 0; row < screen_rows; ++row) {
        clear_line(row);
        memory_.write(static_cast<uint16_t>(memory_.line_place(row) + columns), line_end_marker);
    }
}

void VtScreen::apply(const VtEvent& event) {
    switch (event.kind) {
        case VtEvent::print:
            print_character(event.final);
            break;
        case VtEvent::execute:
            run(controls, *this, event);
            break;
        case VtEvent::escape:
            if (event.intermediate == '#' && event.final == '8') {
                align(event);
            } else if (event.intermediate == '(' || event.intermediate == ')') {
                designate(event);
            } else if (event.intermediate == 0) {
                run(escapes, *this, event);
            }
            break;
        case VtEvent::control_sequence:
            // Private markers only qualify modes; other private or intermediate sequences
            // (device queries, cursor styles) leave the screen alone.
            if (event.intermediate == 0 &&
                (event.marker == 0 || event.final == 'h' || event.final == 'l')) {
                run(sequences, *this, event);
            }
            break;
    }
    // Done once for all handlers, which therefore change only the members. An ignored event gets
    // here too and rewrites the same values.
    sync_cursor();
}

// Runs the first entry whose final byte matches; an event without an entry is dropped silently.
void VtScreen::run(const Action* table, VtScreen& screen, const VtEvent& event) {
    for (const Action* action = table; action->handler != nullptr; ++action) {
        if (action->final == event.final) {
            (screen.*action->handler)(event);
            return;
        }
    }
}

Cell VtScreen::cell(int row, int column) const {
    const uint16_t place = static_cast<uint16_t>(memory_.line_place(row) + column);
    return {memory_.read(place), memory_.read(static_cast<uint16_t>(place + attributes_offset))};
}

// Character and attribute lie at the same place in two areas, attributes_offset apart. Neither row
// nor column is checked here, so callers must stay within the screen.
void VtScreen::put(int row, int column, uint8_t character, uint8_t attribute) {
    const uint16_t place = static_cast<uint16_t>(memory_.line_place(row) + column);
    memory_.write(place, character);
    memory_.write(static_cast<uint16_t>(place + attributes_offset), attribute);
}

// Also drops the wrap mark: a blank line no longer continues into the next, and a backspace there
// must not climb back onto it.
void VtScreen::clear_line(int row) {
    clear_cells(row, 0, columns_);
    wrapped_lines_.reset(line_slot(row));
}

// Clips both ends to the line, and callers rely on it: an erase of 9999 characters stops at the
// margin, and a start at columns_ (wrap pending) clears nothing.
void VtScreen::clear_cells(int row, int from, int to) {
    const uint16_t place = memory_.line_place(row);
    for (int column = std::max(from, 0); column < std::min(to, columns_); ++column) {
        memory_.write(static_cast<uint16_t>(place + column), ' ');
        memory_.write(static_cast<uint16_t>(place + column + attributes_offset), attribute_normal);
    }
}

// Anything that changes the attribute or the character sets has to end here, since print()
// refreshes only the cursor place.
void VtScreen::sync_cursor() {
    sync_cursor_place();
    memory_.write(rendition_offset, attribute_);
    memory_.write(character_sets_offset,
                  static_cast<uint8_t>((g0_line_drawing_ ? g0_line_drawing_flag : 0) |
                                       (g1_line_drawing_ ? g1_line_drawing_flag : 0) |
                                       (shifted_out_ ? shifted_out_flag : 0)));
}

void VtScreen::write_cells(int row, int column, const uint8_t* characters,
                           const uint8_t* attributes, int count) {
    // A start outside the rows or left of column 0 drops the whole write, while a run too long for
    // the line is cut. Null characters keep the old ones, just as null attributes do.
    if (row < 0 || row >= screen_rows || column < 0) {
        return;
    }
    for (int i = 0; i < count && column + i < columns_; ++i) {
        const Cell old = cell(row, column + i);
        put(row, column + i, characters != nullptr ? characters[i] : old.character,
            attributes != nullptr ? attributes[i] : old.attribute);
    }
}

// In insert mode the character that wraps to a new line takes its first column without
// pushing the line along (tmux does so).
void VtScreen::print_character(uint8_t c) {
    // The wrap is settled first, so that column_ is a real cell when the character is stored.
    const bool wrapped = wrap_pending() && wrap_before_print();
    if (insert_ && !wrapped) {
        make_room_at_cursor();
    }
    const bool line_drawing = shifted_out_ ? g1_line_drawing_ : g0_line_drawing_;
    // For example 'q' (71h) in the line-drawing set is stored as 71h - 5Fh = 12h. Characters
    // outside the range are stored unchanged.
    const bool drawn = line_drawing && c >= first_line_drawing && c <= last_line_drawing;
    put(row_, column_, drawn ? static_cast<uint8_t>(c - first_line_drawing) : c, attribute_);
    // With 80 columns, a character at column 79 moves column_ to 80, the pending wrap. Without
    // auto-wrap it stays at 79 and the next character overwrites it.
    if (column_ < columns_ - 1 || autowrap_) {
        ++column_;
    }
}

// Auto-wrap may have been switched off while a wrap was pending; the cursor then returns to the
// last column and the character is printed there.
bool VtScreen::wrap_before_print() {
    if (!autowrap_) {
        column_ = columns_ - 1;
        return false;
    }
    // Marked before advance_line(), while row_ still names the line being left. If that scrolls,
    // the mark follows the line to its new row.
    wrapped_lines_.set(line_slot(row_));
    column_ = 0;
    advance_line();
    return true;
}

// Goes from right to left so that each cell is read before it is overwritten. The last character
// of the line is lost, and the cursor's own cell is left for the caller to fill.
void VtScreen::make_room_at_cursor() {
    for (int column = columns_ - 1; column > column_; --column) {
        const Cell moved = cell(row_, column - 1);
        put(row_, column, moved.character, moved.attribute);
    }
}

// ---- Controls ----

void VtScreen::backspace(const VtEvent&) {
    // With a wrap pending this only ends it: column 80 of 80 becomes 79, where the cursor already
    // stood.
    if (column_ > 0) {
        --column_;
    } else if (row_ > 0 && wrapped_lines_.test(line_slot(row_ - 1))) {
        --row_;
        column_ = columns_ - 1;
    }
}

void VtScreen::tab(const VtEvent&) {
    if (wrap_pending()) {
        return;
    }
    // Starts one column on, so a cursor already on a stop moves to the next: from 8 to 16. With no
    // stop left it halts at the last column and never wraps.
    int column = column_ + 1;
    while (column < columns_ - 1 && !tab_stops_.test(column)) {
        ++column;
    }
    column_ = std::min(column, columns_ - 1);
}

// The column is untouched, so a pending wrap survives a line feed.
void VtScreen::line_feed(const VtEvent& event) {
    index(event);
}

// Only the bottom margin scrolls. A cursor below the region moves down to the last row of the
// screen and stays there, without scrolling.
void VtScreen::advance_line() {
    if (row_ == bottom_) {
        scroll_up(top_, bottom_, 1);
    } else if (row_ < screen_rows - 1) {
        ++row_;
    }
}

void VtScreen::carriage_return(const VtEvent&) {
    column_ = 0;
}

void VtScreen::shift_out(const VtEvent&) {
    shifted_out_ = true;
}

void VtScreen::shift_in(const VtEvent&) {
    shifted_out_ = false;
}

// ---- Escape sequences ----

void VtScreen::index(const VtEvent&) {
    advance_line();
}

void VtScreen::next_line(const VtEvent& event) {
    column_ = 0;
    index(event);
}

// The mirror of advance_line(): scrolls at the top margin only, and above the region stops at row
// 0.
void VtScreen::reverse_index(const VtEvent&) {
    if (row_ == top_) {
        scroll_down(top_, bottom_, 1);
    } else if (row_ > 0) {
        --row_;
    }
}

void VtScreen::save_cursor(const VtEvent&) {
    saved_ = {row_, column_, attribute_, origin_, g0_line_drawing_, g1_line_drawing_, shifted_out_};
}

void VtScreen::restore_cursor(const VtEvent&) {
    row_ = saved_.row;
    column_ = saved_.column;
    attribute_ = saved_.attribute;
    origin_ = saved_.origin;
    g0_line_drawing_ = saved_.g0_line_drawing;
    g1_line_drawing_ = saved_.g1_line_drawing;
    shifted_out_ = saved_.shifted_out;
    // The saved column may hold a pending wrap or come from a wider screen; either way it is
    // brought back to the last column. Without an earlier save, the defaults put the cursor at
    // home with normal attributes.
    clamp_column();
}

void VtScreen::set_tab(const VtEvent&) {
    // cursor_column() rather than column_: with a wrap pending on the widest screen, column_ would
    // be one past the end of the bitset.
    tab_stops_.set(cursor_column());
}

void VtScreen::full_reset(const VtEvent&) {
    reset();
}

// DECALN: the screen filled with E, margins reset, cursor home.
void VtScreen::align(const VtEvent&) {
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < columns_; ++column) {
            put(row, column, 'E', attribute_normal);
        }
    }
    top_ = 0;
    bottom_ = screen_rows - 1;
    // Cleared before home(), which would otherwise still consult the origin mode.
    origin_ = false;
    home();
}

// SCS: ESC ( selects G0, ESC ) G1; 0 is the line-drawing set, any other (A, B, 1, 2) shows
// as ASCII.
void VtScreen::designate(const VtEvent& event) {
    bool& set = event.intermediate == '(' ? g0_line_drawing_ : g1_line_drawing_;
    set = event.final == '0';
}

// ---- Control sequences ----

void VtScreen::clamp_column() {
    column_ = std::min(column_, columns_ - 1);
}

// Reads origin_ and top_, so callers change the mode or the margins first.
void VtScreen::home() {
    row_ = origin_ ? top_ : 0;
    column_ = 0;
}

// The top margin stops a cursor that starts at or below it; one that starts above may go to row 0.
// With top_ 5, moving up 10 from row 7 ends at 5, and from row 3 at 0.
void VtScreen::cursor_up(const VtEvent& event) {
    const int limit = row_ >= top_ ? top_ : 0;
    row_ = std::max(row_ - event.param(0, 1), limit);
    clamp_column();
}

void VtScreen::cursor_down(const VtEvent& event) {
    const int limit = row_ <= bottom_ ? bottom_ : screen_rows - 1;
    row_ = std::min(row_ + event.param(0, 1), limit);
    clamp_column();
}

void VtScreen::cursor_forward(const VtEvent& event) {
    column_ = std::min(column_ + event.param(0, 1), columns_ - 1);
}

void VtScreen::cursor_backward(const VtEvent& event) {
    // At least 1 is subtracted, so a pending wrap ends without clamp_column(): 80 - 1 = 79.
    column_ = std::max(column_ - event.param(0, 1), 0);
}

void VtScreen::cursor_next_line(const VtEvent& event) {
    cursor_down(event);
    column_ = 0;
}

void VtScreen::cursor_previous_line(const VtEvent& event) {
    cursor_up(event);
    column_ = 0;
}

void VtScreen::cursor_column_absolute(const VtEvent& event) {
    // param() gives at least 1, so the column cannot fall below 0.
    column_ = std::min(event.param(0, 1) - 1, columns_ - 1);
}

void VtScreen::cursor_position(const VtEvent& event) {
    const int row = event.param(0, 1) - 1;
    // In origin mode rows count from the top margin and cannot leave the region: with margins 4
    // and 9, row 3 gives 4 + 2 = 6 and row 20 is held at 9.
    row_ = origin_ ? clamp(top_ + row, top_, bottom_) : std::min(row, screen_rows - 1);
    column_ = std::min(event.param(1, 1) - 1, columns_ - 1);
}

void VtScreen::cursor_row_absolute(const VtEvent& event) {
    const int row = event.param(0, 1) - 1;
    row_ = origin_ ? clamp(top_ + row, top_, bottom_) : std::min(row, screen_rows - 1);
}

void VtScreen::erase_display(const VtEvent& event) {
    // The minimum of 0 matters: with the default minimum an explicit 0 would be read as mode 1.
    const int mode = event.param(0, 0, 0);
    if (mode == 0) {
        clear_cells(row_, column_, columns_);
        wrapped_lines_.reset(line_slot(row_));
        for (int row = row_ + 1; row < screen_rows; ++row) {
            clear_line(row);
        }
    } else if (mode == 1) {
        for (int row = 0; row < row_; ++row) {
            clear_line(row);
        }
        // The cursor's own cell is erased too, hence the + 1.
        clear_cells(row_, 0, column_ + 1);
    } else if (mode == 2) {
        for (int row = 0; row < screen_rows; ++row) {
            clear_line(row);
        }
    }
}

void VtScreen::erase_line(const VtEvent& event) {
    const int mode = event.param(0, 0, 0);
    if (mode == 0) {
        clear_cells(row_, column_, columns_);
    } else if (mode == 1) {
        clear_cells(row_, 0, column_ + 1);
    } else if (mode == 2) {
        clear_line(row_);
    }
    // Mode 0 clears the whole line from column 0, mode 1 from the last column or a pending wrap.
    // Mode 2 has dropped the mark in clear_line().
    if (mode <= 1 && (mode == 0 ? column_ == 0 : column_ >= columns_ - 1)) {
        wrapped_lines_.reset(line_slot(row_));  // the whole line was cleared
    }
}

// Outside the scroll region the lines from the cursor to the bottom of the screen move, as
// tmux moves them.
void VtScreen::insert_lines(const VtEvent& event) {
    const int bottom = row_ >= top_ && row_ <= bottom_ ? bottom_ : screen_rows - 1;
    scroll_down(row_, bottom, event.param(0, 1));
}

void VtScreen::delete_lines(const VtEvent& event) {
    const int bottom = row_ >= top_ && row_ <= bottom_ ? bottom_ : screen_rows - 1;
    scroll_up(row_, bottom, event.param(0, 1));
}

void VtScreen::insert_characters(const VtEvent& event) {
    if (wrap_pending()) {
        return;
    }
    // With 80 columns, the cursor at 10 and a count of 3, cells 79 down to 13 take those three to
    // their left, then 10 to 12 are blanked. Right to left, as the source lies left of the target.
    const int count = std::min<int>(event.param(0, 1), columns_ - column_);
    for (int column = columns_ - 1; column >= column_ + count; --column) {
        const Cell moved = cell(row_, column - count);
        put(row_, column, moved.character, moved.attribute);
    }
    clear_cells(row_, column_, column_ + count);
}

void VtScreen::delete_characters(const VtEvent& event) {
    if (wrap_pending()) {
        return;
    }
    const int count = std::min<int>(event.param(0, 1), columns_ - column_);
    // Left to right here, as the source lies to the right: with the cursor at 10 and a count of 3,
    // cells 10 to 76 take 13 to 79, and 77 to 79 are blanked.
    for (int column = column_; column + count < columns_; ++column) {
        const Cell moved = cell(row_, column + count);
        put(row_, column, moved.character, moved.attribute);
    }
    clear_cells(row_, columns_ - count, columns_);
}

void VtScreen::erase_characters(const VtEvent& event) {
    clear_cells(row_, column_, column_ + event.param(0, 1));
}

void VtScreen::scroll_up_lines(const VtEvent& event) {
    scroll_up(top_, bottom_, event.param(0, 1));
}

void VtScreen::scroll_down_lines(const VtEvent& event) {
    scroll_down(top_, bottom_, event.param(0, 1));
}

void VtScreen::set_margins(const VtEvent& event) {
    const int top = event.param(0, 1) - 1;
    const int bottom = std::min<int>(event.param(1, screen_rows), screen_rows) - 1;
    // A region has at least two lines. Anything less is ignored entirely, and the cursor does not
    // go home either. Parameters 5 and 10 give rows 4 to 9; none give the full screen.
    if (top >= bottom) {
        return;
    }
    top_ = top;
    bottom_ = bottom;
    home();
}

void VtScreen::set_modes(const VtEvent& event) {
    change_mode(event, true);
}

void VtScreen::reset_modes(const VtEvent& event) {
    change_mode(event, false);
}

// One sequence may carry several modes, applied in order. Insert mode needs no marker and the
// others need '?'; an empty parameter is 0 and matches none.
void VtScreen::change_mode(const VtEvent& event, bool on) {
    for (int i = 0; i < event.param_count; ++i) {
        const int mode = event.params[i];
        if (event.marker == 0 && mode == 4) {
            insert_ = on;
        } else if (event.marker != '?') {
            continue;
        } else if (mode == 3) {  // DECCOLM: the width changes and the screen is cleared
            // Clears the screen even if the width stays the same. Tab stops, attribute and saved
            // cursor are kept.
            set_columns(on ? line_capacity : narrow_columns);
            top_ = 0;
            bottom_ = screen_rows - 1;
            home();
        } else if (mode == 6) {
            origin_ = on;
            home();
        } else if (mode == 7) {
            autowrap_ = on;
        }
    }
}

void VtScreen::clear_tabs(const VtEvent& event) {
    const int mode = event.param(0, 0, 0);
    if (mode == 0) {
        tab_stops_.reset(cursor_column());
    } else if (mode == 3) {
        tab_stops_.reset();
    }
}

void VtScreen::select_rendition(const VtEvent& event) {
    // A sequence without parameters still runs once, on params[0], which is 0 and so resets the
    // attribute.
    const int count = std::max<int>(event.param_count, 1);
    for (int i = 0; i < count; ++i) {
        switch (event.params[i]) {
            case 0:
                attribute_ = attribute_normal;
                break;
            case 1:
                // The attribute bits are inverted: a cleared bit switches the feature on, and a
                // set bit switches it off. Code 1 therefore clears the bold bit and code 22 sets
                // it.
                attribute_ &= static_cast<uint8_t>(~attribute_bold);
                break;
            case 4:
                attribute_ &= static_cast<uint8_t>(~attribute_underline);
                break;
            case 5:
                attribute_ &= static_cast<uint8_t>(~attribute_blink);
                break;
            case 7:
                attribute_ &= static_cast<uint8_t>(~attribute_reverse);
                break;
            case 22:
                attribute_ |= attribute_bold;
                break;
            case 24:
                attribute_ |= attribute_underline;
                break;
            case 25:
                attribute_ |= attribute_blink;
                break;
            case 27:
                attribute_ |= attribute_reverse;
                break;
        }
    }
}

// Scrolling moves line places in the table: the line leaving the region is blanked and
// enters at the other end. The line above the region no longer continues into it, and the
// first line pushed down no longer continues into the one below it.
void VtScreen::scroll_up(int top, int bottom, int count) {
    // More turns than the region has lines would only rotate blanks: rows 5 to 9 with a count of
    // 99 take 5 turns.
    count = std::min(count, bottom - top + 1);
    if (top > 0) {
        wrapped_lines_.reset(line_slot(top - 1));
    }
    for (int n = 0; n < count; ++n) {
        memory_.rotate_line_places_up(top, bottom);
        // Cleared after the rotation, when row bottom names the line that has just left the top;
        // before it, a line that stays would be blanked.
        clear_line(bottom);
    }
}

void VtScreen::scroll_down(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    if (top > 0) {
        wrapped_lines_.reset(line_slot(top - 1));
    }
    wrapped_lines_.reset(line_slot(top));
    for (int n = 0; n < count; ++n) {
        memory_.rotate_line_places_down(top, bottom);
        clear_line(top);
    }
}

}  // namespace rainbow
