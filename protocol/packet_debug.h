#pragma once
// The debug display of a packet sent or received.

#include <cstdint>

namespace tarnel {

// Moves to the display line, clears it and the line below, then writes the label and every
// character of the packet, end-of-line included.
void show_debug_packet(void (*to_line)(), const char* dollar_label, const uint8_t* chars,
                       int length);

}  // namespace tarnel
