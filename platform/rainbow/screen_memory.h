#pragma once
// The Rainbow's screen memory (segment EE00h) as the console keeps it and as programs read
// it: a table of 24 line places, each line 132 characters ended by FFh at the screen's width,
// its attribute bytes 1000h further on, and the cursor bytes.

#include <algorithm>
#include <array>
#include <cstdint>

namespace rainbow {

constexpr uint16_t screen_segment = 0xEE00;
constexpr size_t screen_memory_size = 0x2000;

constexpr uint16_t line_places_offset = 0x0EF4;    // 24 words, row 1 first
constexpr uint16_t attributes_offset = 0x1000;     // from a character to its attribute byte
constexpr uint16_t cursor_column_offset = 0x0F41;  // 1 to the number of columns
constexpr uint16_t cursor_row_offset = 0x0F42;     // 1 to 24
constexpr uint16_t cursor_flags_offset = 0x0F43;
constexpr uint16_t rendition_offset = 0x0F44;       // the attribute of what is written next
constexpr uint16_t character_sets_offset = 0x0F45;  // the flags below
constexpr uint16_t columns_offset = 0x0F57;         // 80 or 132

constexpr uint8_t wrap_pending_flag = 0x02;  // in the cursor flags
// In the character set flags.
constexpr uint8_t g0_line_drawing_flag = 0x01;
constexpr uint8_t g1_line_drawing_flag = 0x02;
constexpr uint8_t shifted_out_flag = 0x04;
constexpr uint8_t line_end_marker = 0xFF;
// A line-drawing character (5Fh to 7Eh in the line-drawing set) is kept as its code less
// first_line_drawing: 00h to 1Fh.
constexpr uint8_t first_line_drawing = 0x5F;
constexpr uint8_t last_line_drawing = 0x7E;

constexpr int screen_rows = 24;
constexpr int line_capacity = 132;
constexpr int narrow_columns = 80;
constexpr uint16_t line_stride = 0x88;  // room for 132 characters, the end marker and slack

// Attribute bits are low-true: a cleared bit turns the rendition on. 0Fh is normal video.
constexpr uint8_t attribute_normal = 0x0F;
constexpr uint8_t attribute_reverse = 0x01;
constexpr uint8_t attribute_bold = 0x02;
constexpr uint8_t attribute_blink = 0x04;
constexpr uint8_t attribute_underline = 0x08;

struct ScreenMemory {
    // A byte that is not a character type: a store into the screen may not be taken by the
    // compiler for a store into the console's own state, which it would read again after
    // every character written.
    enum class Byte : uint8_t {};
    std::array<Byte, screen_memory_size> bytes{};

    uint8_t read(uint16_t offset) const {
        return static_cast<uint8_t>(bytes[offset % screen_memory_size]);
    }
    void write(uint16_t offset, uint8_t value) {
        bytes[offset % screen_memory_size] = static_cast<Byte>(value);
    }

    // Row 0 is the top line.
    uint16_t line_place(int row) const {
        const uint16_t entry = static_cast<uint16_t>(line_places_offset + 2 * row);
        return static_cast<uint16_t>(read(entry) | read(entry + 1) << 8);
    }
    void set_line_place(int row, uint16_t place) {
        const uint16_t entry = static_cast<uint16_t>(line_places_offset + 2 * row);
        write(entry, static_cast<uint8_t>(place));
        write(entry + 1, static_cast<uint8_t>(place >> 8));
    }
    // The lines of rows top to bottom move up a row; top's line becomes bottom's.
    void rotate_line_places_up(int top, int bottom) {
        Byte* first = bytes.data() + line_places_offset + 2 * top;
        std::rotate(first, first + 2, first + 2 * (bottom - top + 1));
    }
    // The lines of rows top to bottom move down a row; bottom's line becomes top's.
    void rotate_line_places_down(int top, int bottom) {
        Byte* first = bytes.data() + line_places_offset + 2 * top;
        std::rotate(first, first + 2 * (bottom - top), first + 2 * (bottom - top + 1));
    }
};

}  // namespace rainbow
