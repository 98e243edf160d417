/*
 * Maps characters one to one between the program's side and the wire, so counts do not change;
 * encode() adds the parity, while decode() strips it unchecked.
 */
#include "platform/host/framing_emulation.h"

#include <bit>

namespace host {

uint8_t FramingEmulation::parity_bit(uint8_t seven_bits, Parity parity) {
    // 0x43 has three ones: even parity sets the eighth bit (0xC3 on the wire), odd parity leaves
    // it clear.
    const bool odd_ones = std::popcount(static_cast<unsigned>(seven_bits & 0x7F)) % 2 != 0;
    switch (parity) {
        case Parity::even:
            return odd_ones ? 0x80 : 0;
        case Parity::odd:
            return odd_ones ? 0 : 0x80;
        case Parity::mark:
            return 0x80;
        case Parity::space:
        case Parity::none:
            break;
    }
    return 0;
}

size_t FramingEmulation::decode(uint8_t* bytes, size_t count) {
    if (framing_.data_bits == 7) {
        for (size_t i = 0; i < count; ++i) {
            bytes[i] &= 0x7F;
        }
    }
    return count;
}

// wire needs room for count bytes.
size_t FramingEmulation::encode(const uint8_t* data, size_t count, uint8_t* wire) {
    for (size_t i = 0; i < count; ++i) {
        wire[i] =
            framing_.data_bits == 7
                ? static_cast<uint8_t>((data[i] & 0x7F) | parity_bit(data[i], framing_.parity))
                : data[i];
    }
    return count;
}

}  // namespace host
