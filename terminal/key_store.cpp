#include "platform/dos/dos.h"
#include "terminal/key_definitions.h"

namespace tarnel {

KeyDefinitions key_store;

namespace {

bool is_octal_digit(uint8_t c) {
    return c >= '0' && c <= '7';
}

// Copies text into out, turning each backslash and up to three octal digits after it into one
// byte (modulo 256); a backslash without a digit after it becomes a zero byte. Returns the
// number of bytes stored, never more than n.
size_t convert_escapes(const uint8_t* text, size_t n, uint8_t* out) {
    size_t stored = 0;
    size_t i = 0;
    while (i < n) {
        if (text[i] != '\\') {
            out[stored++] = text[i++];
            continue;
        }
        ++i;
        unsigned value = 0;
        for (int digits = 0; digits < 3 && i < n && is_octal_digit(text[i]); ++digits, ++i) {
            value = value * 8 + (text[i] - '0');
        }
        out[stored++] = static_cast<uint8_t>(value);
    }
    return stored;
}

int find_key(uint16_t code) {
    for (int i = 0; i < key_store.key_count; ++i) {
        if (key_store.key_codes[i] == code) {
            return i;
        }
    }
    return -1;
}

void publish_key_fields() {
    terminal_settings.key_count = key_store.key_count;
    terminal_settings.key_codes = key_store.key_codes;
    terminal_settings.key_definitions = key_store.key_definitions;
}

}  // namespace

void store_definition(uint16_t code, const uint8_t* text, size_t n) {
    if (key_store.free_count <= n) {
        dos::display_string("\r\n?No room in definition buffer, definition ignored\r\n$");  // 09h
        return;
    }
    uint8_t* definition = key_store.buffer + key_store.next_free;
    const size_t stored = convert_escapes(text, n, definition + 1);
    definition[0] = static_cast<uint8_t>(stored);
    key_store.next_free = static_cast<uint16_t>(key_store.next_free + stored + 1);
    key_store.free_count = static_cast<uint16_t>(key_store.free_count - (stored + 1));

    const int existing = find_key(code);
    if (existing >= 0) {
        key_store.key_definitions[existing] = definition;
    } else if (key_store.key_count == key_table_size) {
        dos::display_string("\r\n?No room in scan table, definition ignored\r\n$");  // 09h
        return;
    } else {
        key_store.key_codes[key_store.key_count] = code;
        key_store.key_definitions[key_store.key_count] = definition;
        ++key_store.key_count;
    }
    publish_key_fields();
}

void reset_key_definitions() {
    key_store = KeyDefinitions{};
    publish_key_fields();
}

}  // namespace tarnel
