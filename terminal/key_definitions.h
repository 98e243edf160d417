#pragma once
// Key definitions: the strings that keys send instead of their own codes while connected.
// The store and its rendering are common code; which keys can be named and read is the
// build's business (key_name_table, sys_key_definition_text).

#include <cstddef>
#include <cstdint>

#include "core/terminal_settings.h"

namespace tarnel {

constexpr size_t definition_buffer_size = 400;

// Definitions are appended and never removed: redefining a key leaves the old bytes unused.
struct KeyDefinitions {
    uint16_t key_codes[key_table_size] = {};
    const uint8_t* key_definitions[key_table_size] = {};  // each: a length byte, then the bytes
    uint16_t key_count = 0;
    uint8_t buffer[definition_buffer_size] = {};
    uint16_t next_free = 0;  // index into buffer
    uint16_t free_count = definition_buffer_size;
};

extern KeyDefinitions key_store;

// SET KEY and SHOW KEY, called by SET and SHOW after their keyword. Both succeed unless a
// field fails to parse; refusals are told by their messages only.
bool set_key();
bool show_key();

// Stores text (n bytes, backslash escapes still in it) as the definition of key code, and
// keeps the key fields of terminal_settings current.
void store_definition(uint16_t code, const uint8_t* text, size_t n);

// Writes a description from sys_key_definition_text: CR LF as a new line, other control
// characters and DEL as a backslash and three octal digits.
void show_key_description(const uint8_t* text, size_t length);

void reset_key_definitions();

}  // namespace tarnel
