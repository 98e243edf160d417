#pragma once
// What the files of the Rainbow build share.

#include <cstdint>
#include <optional>

namespace tarnel {

// DOS function 09h with the setup's console mode byte at F1h for the duration of the call.
void print_text(const char* dollar_text);

// The code of a key typed, bit 800h cleared, or nothing when no key waits. Firmware function
// 6, and function 2 for a key that is still coming.
std::optional<uint16_t> typed_key();

// The receive ring, filled by the receive interrupt handler.
constexpr int receive_ring_size = 2048;
constexpr uint16_t xoff_threshold = 1536;  // XOFF when more wait
constexpr uint16_t xon_threshold = 512;    // XON when no more wait

}  // namespace tarnel
