// The screen through DOS console output only: no cursor addressing, no video attributes.

#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char new_line[] = "\r\n$";

}  // namespace

void sys_clear_line() {
    dos::display_string("^U\r\n$");  // 09h
}

void sys_clear_screen() {
    dos::display_string(new_line);  // 09h
}

void sys_home_cursor() {}

void sys_position_cursor(int, int) {}

void sys_show_status_text(const char* dollar_text) {
    dos::display_string(dollar_text);  // 09h
}

void sys_clear_status_line() {
    sys_clear_line();
}

void sys_show_text_block(const char* zero_text) {
    dos::display_string(new_line);  // 09h
    for (const char* p = zero_text; *p != '\0'; ++p) {
        dos::direct_console_output(static_cast<uint8_t>(*p));  // 06h
    }
    dos::display_string(new_line);  // 09h
}

void sys_erase_char() {
    dos::display_string("\b \b$");  // 09h
}

void sys_erase_typed_line() {
    dos::display_string("\r^U\r\n$");  // 09h
}

void sys_beep() {
    dos::direct_console_output(0x07);  // 06h
}

}  // namespace tarnel
