#pragma once
// The settings as a two-column table of 30 items (STATUS, and CONNECT's status escape).

#include <cstddef>

namespace tarnel {

constexpr size_t status_column_width = 40;
constexpr size_t status_item_count = 30;
// 15 lines of a blank, two items of at most 40 characters, carriage return and line feed; NUL.
constexpr size_t status_text_size = status_item_count / 2 * (1 + 2 * status_column_width + 2) + 1;

// Builds the text, ended by a NUL, in a buffer that stays valid until the next call. Reads the
// port's rate first, so the rate shown is the one in force now.
const char* format_status();

}  // namespace tarnel
