#pragma once
// Framing and parsing of single packets, with no input or output: send_packet and
// receive_packet do the line work around these.

#include <cstdint>

#include "protocol/packet.h"

namespace tarnel {

// Mark, LEN, SEQ, TYPE, the data, up to three check characters and the end-of-line.
constexpr int packet_frame_size = 4 + holding_buffer_size + 3 + 1;

struct PacketFrame {
    uint8_t chars[packet_frame_size];
    int length;
    bool eight_bit_data;  // some data character has its eighth bit set
};

// Frames outgoing_packet as type with the mark, end-of-line and check type from Settings.
// A data length beyond the data area is cut to fit.
void build_packet_frame(uint8_t type, PacketFrame& frame);

enum class LineVerdict { bad, echo, good };

// Parses and verifies one received line against the marks and check type of Settings.
// echo_type is the type letter a line must not carry (0: none); such a line is an echo of
// our own packet. A good packet lands in incoming_packet and the data area. An S or N packet
// is verified with the check type it implies, and only a packet that verifies makes that
// type the one in use.
LineVerdict parse_packet_line(const uint8_t* chars, int length, uint8_t echo_type);

}  // namespace tarnel
