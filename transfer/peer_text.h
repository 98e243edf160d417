#pragma once
// How text from the other side reaches the screen: a control character as "^" and its letter,
// one of 80h to 9Fh as "M-" and that, so that nothing from the line can work the user's
// terminal (set its title, clear it, move its cursor).

#include <cstdint>

namespace tarnel {

constexpr int peer_image_size = 4;  // "M-^[" at most

// Neither a control character nor one of 80h to 9Fh.
bool shows_as_itself(uint8_t c);

// What c shows as; returns its length, 1 when c shows as itself.
int peer_char_image(uint8_t c, uint8_t (&image)[peer_image_size]);

// Carriage return, line feed, tab and backspace keep their work in a text; a name shows them
// too.
bool keeps_layout(uint8_t c);

}  // namespace tarnel
