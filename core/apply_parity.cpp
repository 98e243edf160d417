/*
 * Sets a character's eighth bit from the ones in its low seven; no parity keeps all eight as
 * given.
 */
#include <bit>

#include "core/settings.h"
#include "core/system_layer.h"

namespace tarnel {

uint8_t apply_parity(uint8_t c, uint8_t parity) {
    const uint8_t low = c & 0x7F;
    const bool odd_ones = std::popcount(low) % 2 == 1;
    switch (parity) {
        case parity_none:
            return c;
        case parity_even:
            // 'A' (0x41) has two ones: even parity leaves 0x41, odd gives 0xC1.
            return odd_ones ? low | 0x80 : low;
        case parity_odd:
            return odd_ones ? low : low | 0x80;
        case parity_mark:
            return c | 0x80;
        default:
            return low;
    }
}

}  // namespace tarnel
