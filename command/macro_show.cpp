/*
 * Lists the stored macros on the console, one name and body to a line, after reading the rest of
 * the command and finding it empty. Names and bodies take different paths: a name ends at its NUL,
 * while a body carries its length and goes through the renderer.
 */
#include "command/macro_show.h"

#include "command/macro_table.h"
#include "command/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char confirm_help[] = " Confirm with carriage return $";
constexpr char not_confirmed_message[] = "\r\n?Not confirmed$";

void show_octal(uint8_t c) {
    dos::display_char('\\');                // 02h
    dos::display_char('0' + (c >> 6));      // 02h
    dos::display_char('0' + (c >> 3 & 7));  // 02h
    dos::display_char('0' + (c & 7));       // 02h
}

// Goes character by character because DOS function 09h stops at a dollar sign, not at a NUL.
void show_text(const char* text) {
    while (*text != '\0') {
        dos::display_char(static_cast<uint8_t>(*text++));  // 02h
    }
}

}  // namespace

void show_rendered(const uint8_t* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[i] & 0x7F;
        if (c >= 0x20 && c <= 0x7E) {
            dos::display_char(c);  // 02h
        } else if (c == '\r' && i + 1 < length && (text[i + 1] & 0x7F) == '\n') {
            // The pair must lie wholly within length, so a carriage return as the last byte comes
            // out as \015 instead.
            dos::display_string("\r\n$");  // 09h
            ++i;
        } else {
            show_octal(c);
        }
    }
}

// Text after SHOW MACROS is answered, but SHOW itself still succeeds.
bool show_macros() {
    uint8_t text[command_line_size];
    uint8_t count = 0;
    if (!comnd_read_text(text, sizeof text, confirm_help, count)) {
        return false;
    }
    if (count != 0) {
        dos::display_string(not_confirmed_message);  // 09h
        return true;
    }
    const KeywordTable& names = macro_name_table();
    for (uint8_t i = 0; i < names.count; ++i) {
        dos::display_string("\r\n $");  // 09h
        show_text(names.entries[i].text);
        dos::display_string(" = $");  // 09h
        const uint8_t* body = macro_body(names.entries[i].value);
        // The first byte of a body is its length; the text starts after it.
        show_rendered(body + 1, body[0]);
    }
    dos::display_string("\r\n$");  // 09h
    return true;
}

}  // namespace tarnel
