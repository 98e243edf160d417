#pragma once
// The encoding loop and the decoding loop over any state and buffer, shared by the file
// coders and the in-place coders.

#include <cstdint>

#include "protocol/data_coding.h"

namespace tarnel {

// Encodes from state's source into out until room is used (out must hold room + 4).
int encode_into(EncoderState& state, uint8_t* out, int room, RefillSource refill);

bool decode_into(EncoderState& state, const uint8_t* chars, int count, FlushOutput flush);

// The room of one packet: data_capacity, held inside the encoded-data buffer.
int packet_room();

}  // namespace tarnel
