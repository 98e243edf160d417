// The screen through the HP-150 console's escape sequences, written with DOS console output.

#include <charconv>

#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr int status_row = 24;

void append_decimal(char*& at, char* end, int value) {
    at = std::to_chars(at, end, value).ptr;
}

}  // namespace

void sys_clear_line() {
    dos::display_string("\x1bK$");  // 09h
}

void sys_clear_screen() {
    dos::display_string("\x1bH\x1bJ$");  // 09h
}

void sys_home_cursor() {
    sys_position_cursor(0, 0);
}

// ESC & a <column> c <row> Y, the numbers in decimal without leading zeros.
void sys_position_cursor(int row, int column) {
    char text[32] = "\x1b&a";
    char* at = text + 3;
    char* const end = text + sizeof text - 3;
    append_decimal(at, end, column);
    *at++ = 'c';
    append_decimal(at, end, row);
    *at++ = 'Y';
    *at = '$';
    dos::display_string(text);  // 09h
}

void sys_show_status_text(const char* dollar_text) {
    sys_position_cursor(status_row, 0);
    dos::display_string("\x1b&dB$");   // 09h, inverse video
    dos::display_string(dollar_text);  // 09h
    dos::display_string("\x1b&d@$");   // 09h, normal video
}

void sys_clear_status_line() {
    sys_position_cursor(status_row, 0);
    sys_clear_line();
}

void sys_erase_char() {
    dos::display_string("\b\b  \b\b$");  // 09h
}

void sys_erase_typed_line() {
    dos::display_string("\r\x1bK$");  // 09h
}

void sys_beep() {
    dos::display_char(0x07);  // 02h
}

}  // namespace tarnel
