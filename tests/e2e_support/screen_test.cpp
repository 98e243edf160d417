/*
 * Feeds text and escape sequences to the emulated screen and compares its rows and cursor with
 * what a terminal would show. The table cases each run on two fresh screens, one fed the whole
 * text and one fed a byte at a time, and both must end with the same text. Separate tests cover
 * scrolling, the bottom row, overlong parameter lists and the reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/pty_session_screen.h"

namespace tarnel::test {
namespace {

struct ScreenCase {
    const char* name;
    std::string bytes;
    // The first rows of the screen, each ended by '\n'.
    std::string top;
    // Both count from 0, while positions in the sequences count from 1: "\x1b[3;5HX" writes in row
    // 2, column 4, and leaves the cursor at column 5.
    int cursor_row;
    int cursor_column;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the rows in the form used by the table, so that one comparison covers them all.
std::string top_rows(const Screen& screen, int count) {
    std::string text;
    for (int row = 0; row < count; ++row) {
        text += screen.row(row) + "\n";
    }
    return text;
}

// The number of line ends in the expected text decides how many rows are compared: "one\ntwo\n\n"
// checks three, the last one empty. Rows below are not looked at.
int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// In the save and restore case, c lands after "ab", the cursor is saved at column 3, d replaces
// the a at home, and e follows at column 3: "dbce". The 80th character leaves the cursor on its
// row until another character comes, so the line end after it makes no empty row. Some literals
// are broken after "\x1b" because a following digit or letter could be read as part of the escape.
const ScreenCase screen_cases[] = {
    {"text and line ends", "one\r\ntwo\r\n", "one\ntwo\n\n", 2, 0},
    {"line feed keeps the column", "ab\ncd", "ab\n  cd\n", 1, 4},
    {"carriage return overwrites", "hello\rJ", "Jello\n", 0, 1},
    {"backspace overwrites", "abc\b\bX", "aXc\n", 0, 2},
    {"backspace stops at the left edge", "\b\bA", "A\n", 0, 1},
    {"tab stops every eight columns", "a\tb\tc", "a       b       c\n", 0, 17},
    {"cursor home", "abc\x1b[HX", "Xbc\n", 0, 1},
    {"cursor position is one-based", "\x1b[3;5HX", "\n\n    X\n", 2, 5},
    {"cursor position clamps to the screen", "\x1b[99999;99999HX", "\n", 24, 79},
    {"relative cursor moves", "\x1b[2B\x1b[3CX\x1b[A\x1b[2DY", "\n  Y\n   X\n", 1, 3},
    {"erase to end of line", "abcdef\x1b[1;3H\x1b[K", "ab\n", 0, 2},
    {"erase to start of line", "abcdef\x1b[1;3H\x1b[1K", "   def\n", 0, 2},
    {"erase whole line", "abcdef\x1b[2K", "\n", 0, 6},
    {"erase to end of screen", "one\r\ntwo\r\nthree\x1b[2;2H\x1b[J", "one\nt\n\n", 1, 1},
    {"erase to start of screen", "one\r\ntwo\r\nthree\x1b[2;2H\x1b[1J", "\n  o\nthree\n", 1, 1},
    {"erase whole screen keeps the cursor", "one\r\ntwo\x1b[2J", "\n\n", 1, 3},
    {"video attributes show nothing", "\x1b[7mX\x1b[0m\x1b[1;4mY\x1b[m", "XY\n", 0, 2},
    {"private and unknown sequences are skipped", "\x1b[?25lA\x1b[?1049h\x1b(BB\x1b=C\x1b[5q",
     "ABC\n", 0, 3},
    {"save and restore the cursor",
     "ab\x1b"
     "7\x1b[3;1Hx\x1b"
     "8c\x1b[s\x1b[Hd\x1b[ue",
     "dbce\n\nx\n", 0, 4},
    {"bell and other controls show nothing",
     "a\a\x01\x7f"
     "b",
     "ab\n", 0, 2},
    {"UTF-8 character takes one cell", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9\n", 0, 3},
    {"the last column waits before wrapping", std::string(80, 'x') + "\r\ny",
     std::string(80, 'x') + "\ny\n", 1, 1},
    {"the 81st character wraps", std::string(81, 'x'), std::string(80, 'x') + "\nx\n", 1, 1},
};

class ScreenCases : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenCases, WholeAndSplitAtEveryByte) {
    const ScreenCase& c = GetParam();
    Screen whole;
    whole.feed(c.bytes);
    EXPECT_EQ(top_rows(whole, line_count(c.top)), c.top);
    EXPECT_EQ(whole.cursor_row(), c.cursor_row);
    EXPECT_EQ(whole.cursor_column(), c.cursor_column);

    Screen split;
    // An unfinished escape sequence or UTF-8 character has to be remembered from one feed to the
    // next.
    for (char byte : c.bytes) {
        split.feed(std::string_view(&byte, 1));
    }
    EXPECT_EQ(split.text(), whole.text());
}

// The names in the table contain spaces, which GoogleTest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenCases, ::testing::ValuesIn(screen_cases),
                         [](const auto& info) { return tarnel::test::case_name(info.param.name); });

TEST(Screen, ScrollsWhenALineFeedLeavesTheBottomRow) {
    Screen screen;
    for (int line = 0; line < 26; ++line) {
        screen.feed("line " + std::to_string(line) + "\r\n");
    }
    EXPECT_EQ(screen.row(0), "line 2");
    EXPECT_EQ(screen.row(23), "line 25");
    EXPECT_EQ(screen.row(24), "");
}

TEST(Screen, ReverseIndexAtTheTopScrollsDown) {
    Screen screen;
    // ESC M moves up one row; on the top row it pushes the text down instead and leaves an empty
    // row for "new".
    screen.feed("first\x1b[H\x1bMnew");
    EXPECT_EQ(screen.row(0), "new");
    EXPECT_EQ(screen.row(1), "first");
}

TEST(Screen, StatusLineIsTheLastRow) {
    Screen screen;
    screen.feed("\x1b[25;1HStatus\x1b[1;1HTop");
    EXPECT_EQ(screen.row(24), "Status");
    EXPECT_TRUE(screen.contains("Top"));
    EXPECT_FALSE(screen.contains("\x1b"));
}

TEST(Screen, ManyParametersDoNotOverrun) {
    Screen screen;
    // 100 empty parameters come before the 18 numbers. The sequence must still be read to its
    // final H, so that only the X is shown.
    screen.feed("\x1b[" + std::string(100, ';') + "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18HX");
    EXPECT_TRUE(screen.contains("X"));
}

TEST(Screen, FullResetClearsEverything) {
    Screen screen;
    screen.feed(
        "text\x1b[5;5H\x1b"
        "c");
    // An empty screen still gives one line end for each of its 25 rows.
    EXPECT_EQ(screen.text(), std::string(25, '\n'));
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
}

}  // namespace
}  // namespace tarnel::test
