// The rendition and character sets that the host left set, kept while the local prompt shows
// plain characters and set again when the terminal resumes.

#include <cstring>

#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

uint8_t screen_byte(uint16_t offset) {
    return rainbow::peek(rainbow::screen_segment, offset);
}

}  // namespace

void keep_host_rendition() {
    terminal_state.host_rendition = screen_byte(rainbow::rendition_offset);
    terminal_state.host_character_sets = screen_byte(rainbow::character_sets_offset);
    print_text("\x1b[0m\x1b(B\x1b)B\x0f$");
}

void give_host_rendition_back() {
    const uint8_t attribute = terminal_state.host_rendition;
    const uint8_t sets = terminal_state.host_character_sets;
    char text[40] = "\x1b[0";
    // Attribute bits are low-true.
    std::strcat(text, (attribute & rainbow::attribute_bold) == 0 ? ";1" : "");
    std::strcat(text, (attribute & rainbow::attribute_underline) == 0 ? ";4" : "");
    std::strcat(text, (attribute & rainbow::attribute_blink) == 0 ? ";5" : "");
    std::strcat(text, (attribute & rainbow::attribute_reverse) == 0 ? ";7" : "");
    std::strcat(text, "m");
    std::strcat(text, (sets & rainbow::g0_line_drawing_flag) != 0 ? "\x1b(0" : "\x1b(B");
    std::strcat(text, (sets & rainbow::g1_line_drawing_flag) != 0 ? "\x1b)0" : "\x1b)B");
    std::strcat(text, (sets & rainbow::shifted_out_flag) != 0 ? "\x0e$" : "\x0f$");
    print_text(text);
}

}  // namespace tarnel
