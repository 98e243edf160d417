#pragma once
// The small record the packet layer shares with the transfer state machines and the server.

#include <cstdint>

namespace tarnel {

struct ProtocolState {
    volatile uint8_t transfer_state = 0;  // R, S, F, D, Z, B, C or A; 0 between commands
    uint16_t sequence_number = 0;
    uint8_t packet_tries = 0;
    uint8_t previous_tries = 0;
    uint8_t last_sent_type = 0;
    uint8_t saved_block_check = 0;
    uint8_t init_received = 0;
    uint8_t nonascii_warned = 0;
    // The block-check type settled by the last Send-Init exchange. A repeated Send-Init is
    // verified and acknowledged with type 1, but its acknowledgement announces this type and
    // the transfer goes on with it.
    uint8_t agreed_block_check = 1;
    // Of the last packet sent or received; error packets carry it.
    uint16_t last_sequence_number = 0;
};

extern ProtocolState protocol_state;

// Packets are numbered modulo 64.
constexpr uint16_t sequence_modulus = 64;

constexpr uint16_t next_sequence(uint16_t n) {
    return static_cast<uint16_t>((n + 1) % sequence_modulus);
}

constexpr uint16_t previous_sequence(uint16_t n) {
    return static_cast<uint16_t>((n + sequence_modulus - 1) % sequence_modulus);
}

void reset_protocol_state();

// block_check put aside in saved_block_check, then type 1 in use: a Send-Init exchange or a
// request and its first answer travel with the one-character checksum.
void use_type_one_check();
// saved_block_check back in use.
void restore_block_check();

}  // namespace tarnel
