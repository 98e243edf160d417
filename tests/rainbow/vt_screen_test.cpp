/*
 * Writes byte strings through the parser to a screen and checks the result from two sides: the
 * screen's own answers, such as cursor_row and cell, and the bytes in the memory below it. Rows
 * are looked up with line_place, because scrolling changes where a row lies. The screen counts
 * rows and columns from 0, while escape sequences and the cursor bytes in memory count from 1.
 */
#include "platform/rainbow/vt_screen.h"

#include <gtest/gtest.h>

#include "tests/rainbow/screen_text.h"

namespace rainbow {
namespace {

// The memory must stay declared before the screen, which is built on it: members are constructed
// in the order of their declaration.
struct ScreenTest : testing::Test {
    ScreenMemory memory;
    VtScreen screen{memory};
    VtParser parser;
    void write(const std::string& bytes) { feed(parser, screen, bytes); }
};

TEST_F(ScreenTest, LinesEndAtTheScreenWidthWithTheMarker) {
    for (int row = 0; row < screen_rows; ++row) {
        const uint16_t place = memory.line_place(row);
        EXPECT_EQ(memory.read(place + narrow_columns), line_end_marker);
        EXPECT_EQ(memory.read(place), ' ');
        EXPECT_EQ(memory.read(place + attributes_offset), attribute_normal);
    }
    EXPECT_EQ(memory.read(columns_offset), 80);
}

// Reverse is a cleared bit in the attribute byte, not a set one. Column 5 of the sequence is
// offset 4 from the line's place.
TEST_F(ScreenTest, CharactersAndAttributesLandAtTheLinePlace) {
    write("\x1b[3;5H\x1b[7mR\x1b[0mn");
    const uint16_t place = memory.line_place(2);
    EXPECT_EQ(memory.read(place + 4), 'R');
    EXPECT_EQ(memory.read(place + 4 + attributes_offset), attribute_normal & ~attribute_reverse);
    EXPECT_EQ(memory.read(place + 5), 'n');
    EXPECT_EQ(memory.read(place + 5 + attributes_offset), attribute_normal);
}

TEST_F(ScreenTest, CursorBytesFollowTheCursor) {
    write("\x1b[24;1H");
    EXPECT_EQ(memory.read(cursor_row_offset), 24);
    EXPECT_EQ(memory.read(cursor_column_offset), 1);
    EXPECT_EQ(memory.read(cursor_flags_offset) & wrap_pending_flag, 0);
    // The 80th character leaves the cursor in column 80 with the wrap only pending; the carriage
    // return below then drops it.
    write(std::string(80, 'x'));
    EXPECT_EQ(memory.read(cursor_column_offset), 80);
    EXPECT_NE(memory.read(cursor_flags_offset) & wrap_pending_flag, 0);
    write("\r");
    EXPECT_EQ(memory.read(cursor_flags_offset) & wrap_pending_flag, 0);
}

// The line feed on the last row scrolls by handing the old top line's place to row 23, so that
// place must be blanked or "top" would show again at the bottom.
TEST_F(ScreenTest, ScrollingMovesLinePlacesAndBlanksTheNewLine) {
    const uint16_t top_place = memory.line_place(0);
    write("top\x1b[24;1Hbottom\n");
    EXPECT_EQ(memory.line_place(23), top_place);
    EXPECT_EQ(row_text(screen, 23), "");
    EXPECT_EQ(row_text(screen, 22), "bottom");
}

// The dots fill 79 columns, "a" takes the last one and "b" replaces it there.
TEST_F(ScreenTest, AutowrapOffKeepsWritingTheLastColumn) {
    write("\x1b[?7l" + std::string(79, '.') + "ab");
    EXPECT_EQ(row_text(screen, 0), std::string(79, '.') + "b");
    EXPECT_FALSE(screen.wrap_pending());
    EXPECT_EQ(screen.cursor_row(), 0);
}

// ESC c resets the terminal. With autowrap back on, the 81st character would move the cursor to
// row 1.
TEST_F(ScreenTest, SetupAutowrapOffHoldsAfterAReset) {
    screen.set_setup_autowrap(false);
    write(
        "\x1b"
        "c" +
        std::string(81, 'a'));
    EXPECT_EQ(screen.cursor_row(), 0);
}

TEST_F(ScreenTest, WideModeClearsAndMovesTheMarker) {
    write("text\x1b[?3h");
    EXPECT_EQ(screen.columns(), 132);
    EXPECT_EQ(memory.read(columns_offset), 132);
    EXPECT_EQ(memory.read(memory.line_place(0) + 132), line_end_marker);
    EXPECT_EQ(row_text(screen, 0), "");
    // A hundred characters fit on one row of 132 columns; at 80 they would have wrapped.
    write(std::string(100, 'w'));
    EXPECT_EQ(screen.cursor_row(), 0);
}

TEST_F(ScreenTest, FirmwareWriteLeavesTheCursorAndClipsAtTheMargin) {
    write("\x1b[5;10H");
    const uint8_t characters[] = {'a', 'b', 'c'};
    const uint8_t attributes[] = {0x0E, 0x0D, 0x0C};
    // From column 78, "a" and "b" fill columns 78 and 79; "c" falls beyond the margin and is not
    // carried to the next row.
    screen.write_cells(0, 78, characters, attributes, 3);
    EXPECT_EQ(row_text(screen, 0), std::string(78, ' ') + "ab");
    EXPECT_EQ(screen.cell(0, 79).attribute, 0x0D);
    EXPECT_EQ(screen.cursor_row(), 4);
    EXPECT_EQ(screen.cursor_column(), 9);
}

TEST_F(ScreenTest, ParametersBeyondTheScreenAreClamped) {
    // Up and right by 9999 end in the top right corner, and the inserting and erasing sequences
    // after them must leave the cursor there.
    write("\x1b[9999;9999H\x1b[9999A\x1b[9999C\x1b[9999L\x1b[9999@\x1b[9999P\x1b[9999X");
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 79);
    write("\x1b[9999;1r\x1b[0;0r\x1b[9999M\x1b[9999S\x1b[9999T");
    EXPECT_EQ(screen.cursor_row(), 0);
}

}  // namespace
}  // namespace rainbow
