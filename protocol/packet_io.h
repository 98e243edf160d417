#pragma once
// Moving single packets over the serial line: framing, padding, waits with time-outs and the
// interruption keys, echo suppression.

#include <cstdint>
#include <optional>

#include "protocol/packet.h"

namespace tarnel {

// The raw line: from the mark up to and including the end-of-line.
struct PacketLine {
    uint8_t chars[packet_line_size];
    int length;
};

extern PacketLine packet_line;

// Sends outgoing_packet (data already in the data area, data length and sequence number set)
// with the type given. Fails when the port refuses a character.
bool send_packet(uint8_t type);

// Reads and verifies one packet into incoming_packet. Fails on a time-out, Return, Control-C,
// Control-E, a lost line, an incomplete line or a bad check; after Control-C, Control-E and a
// lost line transfer_state is A.
bool receive_packet();

// Collects one line from the mark through the end-of-line (and the handshake character).
bool read_packet_line();

// One character from the port, or nothing after a time-out, Return, Control-C or Control-E,
// or when the line is lost.
std::optional<uint8_t> wait_for_character();

// Sends the text up to its "$" unencoded as an E packet, with the sequence number of the
// last packet sent or received; the outcome of the send is ignored. A text too long for the
// peer's packet length is cut to fit.
void send_error_packet(const char* dollar_text);

}  // namespace tarnel
