#include "platform/dos/dos.h"
#include "terminal/key_definitions.h"

namespace tarnel {

namespace {

void show_octal(uint8_t c) {
    dos::display_char('\\');                                        // 02h
    dos::display_char(static_cast<uint8_t>('0' + (c >> 6)));        // 02h
    dos::display_char(static_cast<uint8_t>('0' + ((c >> 3) & 7)));  // 02h
    dos::display_char(static_cast<uint8_t>('0' + (c & 7)));         // 02h
}

}  // namespace

void show_key_description(const uint8_t* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[i] & 0x7F;
        if (c == '\r' && i + 1 < length && (text[i + 1] & 0x7F) == '\n') {
            dos::display_string("\r\n$");  // 09h
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            show_octal(c);
        } else {
            dos::display_char(c);  // 02h
        }
    }
}

}  // namespace tarnel
