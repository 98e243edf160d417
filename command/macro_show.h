#pragma once
// SHOW MACROS, and the rendering of stored bytes that it shares with SHOW KEY.

#include <cstddef>
#include <cstdint>

namespace tarnel {

bool show_macros();

// Shows bytes with their eighth bit cleared: printable ones as they are, a carriage return
// directly followed by a line feed as a new line, any other as a backslash and three octal
// digits.
void show_rendered(const uint8_t* text, size_t length);

}  // namespace tarnel
