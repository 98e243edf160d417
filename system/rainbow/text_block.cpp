// The help and status texts of connect mode, written into the top rows of the screen through
// the firmware, 80 columns each.

#include "core/system_layer.h"
#include "platform/rainbow/machine.h"

namespace tarnel {

namespace {

constexpr int block_width = 80;
constexpr int bottom_row = 24;
constexpr uint8_t block_attribute = 0x0F;

// One line up to its LF or the end of the text, without CRs, padded with blanks; where the
// next line begins, or nullptr after the last.
const char* take_line(const char* text, uint8_t (&line)[block_width]) {
    int length = 0;
    for (; *text != '\0' && *text != '\n'; ++text) {
        if (*text != '\r' && length < block_width) {
            line[length++] = static_cast<uint8_t>(*text);
        }
    }
    for (; length < block_width; ++length) {
        line[length] = ' ';
    }
    return *text == '\n' ? text + 1 : nullptr;
}

}  // namespace

void sys_show_text_block(const char* zero_text) {
    sys_position_cursor(bottom_row, 0);
    uint8_t attributes[block_width];
    for (uint8_t& attribute : attributes) {
        attribute = block_attribute;
    }
    const char* text = zero_text;
    for (int row = 1; text != nullptr && row <= bottom_row; ++row) {
        uint8_t line[block_width];
        text = take_line(text, line);
        rainbow::write_screen(rainbow::write_mode_normal, static_cast<uint8_t>(row), 1, line,
                              attributes,
                              block_width);  // int 18h function 20
    }
}

}  // namespace tarnel
