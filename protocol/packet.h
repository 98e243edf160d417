#pragma once
// The packet record and the one data area that the outgoing and the incoming packet share.

#include <cstdint>

namespace tarnel {

// The longest data field the protocol allows (type-1 check, packet length 94).
constexpr int max_data_field = 91;
// Characters a received line may hold between its mark and its end-of-line.
constexpr int max_line_body = 119;
// Mark, body and end-of-line.
constexpr int packet_line_size = max_line_body + 2;
// The holding buffer of decode_in_place is copied back into the data area, so the area holds
// 128 decoded bytes and a NUL; that also covers every data field a received line can carry.
constexpr int holding_buffer_size = 128;
constexpr int packet_data_size = holding_buffer_size + 1;

// Receiving a packet replaces the data of the packet last sent, so every retransmission
// rebuilds its data from its source.
extern uint8_t packet_data[packet_data_size];

struct Packet {
    uint8_t mark = 0;
    uint16_t sequence_number = 0;  // as received: not reduced modulo 64
    uint8_t type = 0;
    uint16_t data_length = 0;
    uint8_t* data = packet_data;
    uint8_t block_check = 1;
};

extern Packet outgoing_packet;
extern Packet incoming_packet;

// Puts both records and the data area back to their start values (tests).
void reset_packets();

}  // namespace tarnel
