#pragma once
// Where the status screen puts things: labels end in column 20, values start in column 22.

#include <cstdint>

namespace tarnel {

constexpr int value_column = 22;

enum StatusRow : int {
    row_file_name = 3,
    row_kbytes = 4,
    row_percent = 5,
    row_state = 6,
    row_packets = 8,
    row_retries = 9,
    row_error = 10,
    row_warning = 11,
    row_debug_send = 12,
    row_debug_receive = 14,
    row_parked = 17,
};

// Positions the cursor at the value of a row; with clear, also clears the rest of the line.
void to_value(StatusRow row, bool clear);

// Writes a text that came from the peer, "$" included, so that it cannot steer the terminal: a
// control character shows as "^" and its letter, one with the eighth bit as "M-^" and its letter.
void write_peer_text(const uint8_t* chars, int length);

}  // namespace tarnel
