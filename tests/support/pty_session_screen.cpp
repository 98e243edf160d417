/*
 * Models a terminal screen as a grid of cells, each holding one character as a string. feed()
 * sends each byte to the handler for the current state: plain text is printed at the cursor,
 * controls move it, and escape sequences are gathered until their final byte acts on the grid.
 * Cursor moves go through move_to(), which clamps them to the grid, while line feeds scroll at the
 * edge. row(), text() and contains() read the grid back without trailing spaces.
 */
#include "tests/support/pty_session_screen.h"

#include <algorithm>

namespace tarnel::test {

namespace {

constexpr unsigned char escape_char = 0x1b;
const std::string blank = " ";

bool utf8_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// At least one row and one column, so the upper bounds that move_to() clamps to never fall below
// 0.
Screen::Screen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_ * columns_), blank) {}

// The state is kept between calls, so a sequence split over two reads is still understood.
void Screen::feed(std::string_view bytes) {
    for (unsigned char byte : bytes) {
        switch (state_) {
            case State::ground:
                ground_byte(byte);
                break;
            case State::escape:
                escape_byte(byte);
                break;
            case State::escape_skip_one:
                state_ = State::ground;
                break;
            case State::csi:
                csi_byte(byte);
                break;
        }
    }
}

void Screen::ground_byte(unsigned char byte) {
    if (byte == escape_char) {
        // Ends the character being assembled, so a continuation byte after the sequence is not
        // added to a cell printed before it.
        utf8_cell_ = -1;
        state_ = State::escape;
    } else if (byte < 0x20 || byte == 0x7f) {
        control(byte);
    } else if (utf8_continuation(byte) && utf8_cell_ >= 0) {
        // Continuation bytes join the cell of their lead byte without moving the cursor: a
        // three-byte character takes one cell. Without a lead byte they are printed as cells of
        // their own.
        cells_[static_cast<std::size_t>(utf8_cell_)] += static_cast<char>(byte);
    } else {
        print(byte);
    }
}

void Screen::escape_byte(unsigned char byte) {
    // Ground is the default outcome; only the cases that need more bytes choose another state, so
    // an unknown escape ends after this byte.
    state_ = State::ground;
    switch (byte) {
        case '[':
            state_ = State::csi;
            parameters_.fill(0);
            parameter_count_ = 0;
            private_sequence_ = false;
            break;
        case '(':  // character set designations: one more byte
        case ')':
        case '*':
        case '+':
        case '#':
            state_ = State::escape_skip_one;
            break;
        case '7':  // DECSC
            saved_row_ = cursor_row_;
            saved_column_ = cursor_column_;
            break;
        case '8':  // DECRC
            move_to(saved_row_, saved_column_);
            break;
        case 'D':  // IND
            line_feed();
            break;
        case 'E':  // NEL
            move_to(cursor_row_, 0);
            line_feed();
            break;
        case 'M':  // RI
            reverse_line_feed();
            break;
        case 'c':  // RIS
            *this = Screen(rows_, columns_);
            break;
        case escape_char:
            state_ = State::escape;
            break;
        default:
            break;
    }
}

void Screen::csi_byte(unsigned char byte) {
    if (byte >= '0' && byte <= '9') {
        if (parameter_count_ == 0) {
            parameter_count_ = 1;
        }
        int& value = parameters_[static_cast<std::size_t>(parameter_count_ - 1)];
        // Capped after each digit, so a long run of digits cannot grow the value without limit.
        value = std::min(value * 10 + (byte - '0'), max_parameter_value);
    } else if (byte == ';') {
        if (parameter_count_ == 0) {
            parameter_count_ = 1;
        }
        if (parameter_count_ < max_parameters) {
            ++parameter_count_;
        }
    } else if (byte >= 0x3c && byte <= 0x3f) {
        // Marks such as the '?' in ESC [ ? 25 l make the sequence private: it is read to its final
        // byte, then dropped, so none of it appears as text.
        private_sequence_ = true;
    } else if (byte >= 0x40 && byte <= 0x7e) {
        state_ = State::ground;
        if (!private_sequence_) {
            csi_final(byte);
        }
    } else if (byte == escape_char) {
        // A new escape abandons the unfinished sequence and starts another.
        state_ = State::escape;
    } else if (byte < 0x20) {
        // A control inside a sequence acts at once, and the sequence then goes on.
        control(byte);
    }
    // Intermediate bytes (0x20 to 0x2f) change nothing this model shows.
}

void Screen::csi_final(unsigned char final) {
    switch (final) {
        case 'H':  // CUP
        case 'f':  // HVP
            move_to(parameter(0, 1) - 1, parameter(1, 1) - 1);
            break;
        case 'A':  // CUU
            move_to(cursor_row_ - parameter(0, 1), cursor_column_);
            break;
        case 'B':  // CUD
            move_to(cursor_row_ + parameter(0, 1), cursor_column_);
            break;
        case 'C':  // CUF
            move_to(cursor_row_, cursor_column_ + parameter(0, 1));
            break;
        case 'D':  // CUB
            move_to(cursor_row_, cursor_column_ - parameter(0, 1));
            break;
        case 'G':  // CHA
            move_to(cursor_row_, parameter(0, 1) - 1);
            break;
        case 'd':  // VPA
            move_to(parameter(0, 1) - 1, cursor_column_);
            break;
        case 'J':  // ED
            erase_display(parameter(0, 0));
            break;
        case 'K':  // EL
            erase_line(parameter(0, 0));
            break;
        case 's':  // save and restore as ANSI.SYS writes them
            saved_row_ = cursor_row_;
            saved_column_ = cursor_column_;
            break;
        case 'u':
            move_to(saved_row_, saved_column_);
            break;
        default:  // SGR and the rest change nothing this model shows
            break;
    }
}

void Screen::control(unsigned char byte) {
    utf8_cell_ = -1;
    switch (byte) {
        case '\r':
            move_to(cursor_row_, 0);
            break;
        case '\n':
        case '\v':
        case '\f':
            // A line feed after a full row moves down just once; with the pending wrap left set,
            // the next character would move down again. The column stays as it is.
            wrap_pending_ = false;
            line_feed();
            break;
        case '\b':
            move_to(cursor_row_, cursor_column_ - 1);
            break;
        case '\t':
            // Goes to the next multiple of 8: column 5 gives 8, and column 8 gives 16. On 80
            // columns, column 79 gives 80, which is clamped back to 79.
            move_to(cursor_row_, (cursor_column_ / 8 + 1) * 8);
            break;
        default:  // BEL, NUL and the other controls show nothing
            break;
    }
}

void Screen::print(unsigned char byte) {
    // The wrap waits for the next character: on 80 columns the 80th leaves the cursor in the last
    // column, and the 81st starts the next row. A return or cursor move in between cancels it, so
    // a full row followed by CR LF leaves no empty row.
    if (wrap_pending_) {
        move_to(cursor_row_, 0);
        line_feed();
    }
    cell(cursor_row_, cursor_column_) = std::string(1, static_cast<char>(byte));
    // A byte from 0xc0 up may lead a UTF-8 character, so its cell index is remembered: row 2,
    // column 5 on 80 columns is 165. Other bytes set -1, as nothing may follow them into their
    // cell.
    utf8_cell_ = byte >= 0xc0 ? cursor_row_ * columns_ + cursor_column_ : -1;
    if (cursor_column_ == columns_ - 1) {
        wrap_pending_ = true;
    } else {
        ++cursor_column_;
    }
}

int Screen::parameter(int index, int default_value) const {
    // A parameter that is missing or 0 takes the default. ESC [ 5 ; H thus gives 5 and 1, which is
    // row 4, column 0 counted from zero.
    int value = index < parameter_count_ ? parameters_[static_cast<std::size_t>(index)] : 0;
    return value == 0 ? default_value : value;
}

void Screen::move_to(int row, int column) {
    cursor_row_ = std::clamp(row, 0, rows_ - 1);
    cursor_column_ = std::clamp(column, 0, columns_ - 1);
    wrap_pending_ = false;
}

void Screen::line_feed() {
    if (cursor_row_ < rows_ - 1) {
        ++cursor_row_;
        return;
    }
    // On the last row the cursor stays and the contents move up one row; the top row is lost.
    std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
    clear_cells(rows_ - 1, 0, columns_ - 1);
}

void Screen::reverse_line_feed() {
    if (cursor_row_ > 0) {
        --cursor_row_;
        return;
    }
    // The ranges overlap with the target further on, so the copy has to run from the end.
    std::move_backward(cells_.begin(), cells_.end() - columns_, cells_.end());
    clear_cells(0, 0, columns_ - 1);
}

void Screen::erase_display(int mode) {
    // These are the whole rows to clear; the cursor's own row is left to erase_line(). With 24
    // rows and the cursor on row 10, mode 0 clears rows 11 to 23 and mode 1 rows 0 to 9. Modes 2
    // and 3 clear every row.
    int first_row = mode == 0 ? cursor_row_ + 1 : 0;
    int last_row = mode == 1 ? cursor_row_ - 1 : rows_ - 1;
    if (mode != 2 && mode != 3) {
        erase_line(mode);
    }
    for (int row = first_row; row <= last_row; ++row) {
        clear_cells(row, 0, columns_ - 1);
    }
}

void Screen::erase_line(int mode) {
    switch (mode) {
        case 0:
            clear_cells(cursor_row_, cursor_column_, columns_ - 1);
            break;
        case 1:
            // The cell under the cursor is erased too, as in mode 0.
            clear_cells(cursor_row_, 0, cursor_column_);
            break;
        default:
            clear_cells(cursor_row_, 0, columns_ - 1);
            break;
    }
}

void Screen::clear_cells(int row, int from_column, int to_column) {
    for (int column = from_column; column <= to_column; ++column) {
        cell(row, column) = blank;
    }
    // The remembered cell may have been erased or scrolled away, so later continuation bytes must
    // not be added to it.
    utf8_cell_ = -1;
}

std::string& Screen::cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

const std::string& Screen::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

std::string Screen::row(int index) const {
    std::string text;
    if (index < 0 || index >= rows_) {
        return text;
    }
    for (int column = 0; column < columns_; ++column) {
        text += cell(index, column);
    }
    // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Screen::text() const {
    std::string all;
    for (int index = 0; index < rows_; ++index) {
        all += row(index);
        all += '\n';
    }
    return all;
}

// Rows are joined by newlines, so text that wrapped onto a second row is found only if the search
// includes the '\n' at that place.
bool Screen::contains(std::string_view text) const {
    return this->text().find(text) != std::string::npos;
}

}  // namespace tarnel::test
