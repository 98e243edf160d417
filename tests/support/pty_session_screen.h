// A small model of what a terminal shows, fed with the bytes a program wrote to it, so an
// end-to-end test can read the screen rather than the raw output. It knows the controls that
// programs of this project write (CR, LF, BS, TAB, cursor addressing, erasing) and skips every
// other escape or control sequence whole, so unknown sequences never appear as text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::test {

class Screen {
  public:
    static constexpr int default_rows = 25;
    static constexpr int default_columns = 80;

    explicit Screen(int rows = default_rows, int columns = default_columns);

    // Bytes may come split anywhere, even inside an escape sequence or a UTF-8 character.
    void feed(std::string_view bytes);

    // One row without its trailing blanks; rows count from 0 at the top.
    std::string row(int index) const;
    // Every row, trailing blanks removed, each ended by '\n'.
    std::string text() const;
    bool contains(std::string_view text) const;

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }

  private:
    enum class State { ground, escape, escape_skip_one, csi };
    static constexpr int max_parameters = 16;
    static constexpr int max_parameter_value = 9999;

    void ground_byte(unsigned char byte);
    void escape_byte(unsigned char byte);
    void csi_byte(unsigned char byte);
    void control(unsigned char byte);
    void csi_final(unsigned char final);
    void print(unsigned char byte);

    int parameter(int index, int default_value) const;
    void move_to(int row, int column);
    void line_feed();
    void reverse_line_feed();
    void erase_display(int mode);
    void erase_line(int mode);
    void clear_cells(int row, int from_column, int to_column);

    // Each cell holds one character: one byte, or the bytes of one UTF-8 sequence.
    std::string& cell(int row, int column);
    const std::string& cell(int row, int column) const;

    int rows_;
    int columns_;
    std::vector<std::string> cells_;
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    // Writing in the last column leaves the cursor there; the next character wraps first.
    bool wrap_pending_ = false;
    int saved_row_ = 0;
    int saved_column_ = 0;
    State state_ = State::ground;
    std::array<int, max_parameters> parameters_{};
    int parameter_count_ = 0;
    bool private_sequence_ = false;
    // Where the continuation bytes of a UTF-8 character go, or -1.
    int utf8_cell_ = -1;
};

}  // namespace tarnel::test
