// The screen through the VT100 sequences of the Rainbow's console, written with DOS function
// 09h in the console mode the build prints in.

#include <charconv>

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr int status_row = 24;
constexpr uint8_t print_console_mode = 0xF1;

}  // namespace

void print_text(const char* dollar_text) {
    const uint8_t mode = rainbow::peek(rainbow::setup_segment, rainbow::console_mode_offset);
    rainbow::poke(rainbow::setup_segment, rainbow::console_mode_offset, print_console_mode);
    dos::display_string(dollar_text);  // 09h
    rainbow::poke(rainbow::setup_segment, rainbow::console_mode_offset, mode);
}

void sys_clear_line() {
    print_text("\x1b[K$");
}

void sys_clear_screen() {
    print_text("\x1b[H\x1b[J$");
}

void sys_home_cursor() {
    sys_position_cursor(0, 0);
}

// ESC [ row+1 ; column+1 H, the numbers in decimal without leading zeros.
void sys_position_cursor(int row, int column) {
    char text[24] = "\x1b[";
    char* at = std::to_chars(text + 2, text + sizeof text - 3, row + 1).ptr;
    *at++ = ';';
    at = std::to_chars(at, text + sizeof text - 2, column + 1).ptr;
    *at++ = 'H';
    *at = '$';
    print_text(text);
}

void sys_show_status_text(const char* dollar_text) {
    sys_position_cursor(status_row, 0);
    print_text("\x1b[7m$");
    print_text(dollar_text);
    print_text("\x1b[0m$");
}

void sys_clear_status_line() {
    sys_position_cursor(status_row, 0);
    sys_clear_line();
}

void sys_erase_char() {
    print_text("\b \b$");
}

void sys_erase_typed_line() {
    print_text("\r\x1b[K$");
}

void sys_beep() {
    dos::display_char(0x07);  // 02h
}

}  // namespace tarnel
