#pragma once
// The encoding loop and the decoding loop over any state and buffer, shared by the file
// coders and the in-place coders, and the prefixes the two loops agree on.

#include <cstdint>

#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/data_coding.h"

namespace tarnel {

// The prefixes one direction of a field uses: its control prefix (the send or the receive
// prefix), the 8-bit prefix while prefixing is on, the repeat prefix once agreed.
struct Prefixes {
    bool eight_bit;
    uint8_t eight_bit_prefix;
    uint8_t control;
    uint8_t repeat;

    static Prefixes current(uint8_t control_prefix) {
        return {eight_bit_prefixing(), settings.eight_bit_prefix, control_prefix, repeat_prefix};
    }

    // A prefix character is sent after the control prefix, and there stands for itself.
    bool is_prefix(uint8_t y) const {
        return y == control || (eight_bit && y == eight_bit_prefix) || (repeat != 0 && y == repeat);
    }
};

// Encodes from state's source into out until room is used (out must hold room + 4).
int encode_into(EncoderState& state, uint8_t* out, int room, RefillSource refill);

bool decode_into(EncoderState& state, const uint8_t* chars, int count, FlushOutput flush);

// The room of one packet: data_capacity, held inside the encoded-data buffer.
int packet_room();

}  // namespace tarnel
