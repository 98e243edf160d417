/*
 * Runs the shared coding loops over the data area with a local state and a stack buffer, then
 * copies the result back, so the file coders keep their place between packets.
 */
#include <algorithm>
#include <cstring>

#include "core/repeat_prefix.h"
#include "protocol/data_coding.h"
#include "protocol/data_coding_internal.h"

namespace tarnel {

void encode_in_place(int count) {
    if (count <= 0) {
        outgoing_packet.data_length = 0;
        return;
    }
    EncoderState state;
    state.input = packet_data;
    state.bytes_left = static_cast<int16_t>(std::min(count, packet_data_size - 1));
    state.active_repeat_prefix = repeat_prefix;
    // Encoding can lengthen the text, so writing straight into packet_data could overwrite bytes
    // not yet read. With no refill, the loop ends when the input or the room runs out.
    uint8_t encoded[encoded_data_size];
    const int length = encode_into(state, encoded, packet_room(), nullptr);
    std::memcpy(packet_data, encoded, length);
    packet_data[length] = 0;
    outgoing_packet.data_length = static_cast<uint16_t>(length);
}

void decode_in_place() {
    if (incoming_packet.data_length == 0) {
        return;
    }
    uint8_t holding[holding_buffer_size];
    EncoderState state;
    state.output = holding;
    state.bytes_left = holding_buffer_size;
    const int count = std::min<int>(incoming_packet.data_length, packet_data_size - 1);
    // No flush: what does not fit the holding buffer is lost.
    decode_into(state, packet_data, count, nullptr);
    // bytes_left now counts the bytes still free: five decoded bytes leave 123, and 128 - 123
    // gives 5.
    const int length = holding_buffer_size - state.bytes_left;
    std::memcpy(packet_data, holding, length);
    packet_data[length] = 0;
    incoming_packet.data_length = static_cast<uint16_t>(length);
}

void decode_unless_error() {
    if (incoming_packet.type != 'E') {
        decode_in_place();
    }
}

}  // namespace tarnel
