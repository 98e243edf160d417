#pragma once
// The three encodings that keep small numbers and control characters printable on the line.

#include <cstdint>

namespace tarnel {

// 0..94 become space..tilde.
constexpr uint8_t printable_from_value(uint8_t v) {
    return static_cast<uint8_t>(v + 32);
}

constexpr uint8_t value_from_printable(uint8_t x) {
    return static_cast<uint8_t>(x - 32);
}

// XOR 64 for 0..127, written as an addition so that the eighth bit never survives.
constexpr uint8_t control_flip(uint8_t x) {
    return static_cast<uint8_t>((x + 64) & 127);
}

}  // namespace tarnel
