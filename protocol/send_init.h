#pragma once
// The Send-Init parameter exchange: our nine fields out, the peer's fields settled into
// Settings and repeat_prefix.

#include <cstdint>

namespace tarnel {

constexpr int send_init_length = 9;
// The index of QCTL among the fields.
constexpr int qctl_field = 5;

// Writes the nine fields at data and returns 9. CHKT announces block_check.
int build_send_init(uint8_t* data);

// "?" to "_" are the images of the control characters: with one of them as its control
// prefix, a side sends 01h and the letter "A" alike as "AA" (with "A"), and no receiver can
// tell them apart.
constexpr uint8_t control_image_first = '?';
constexpr uint8_t control_image_last = '_';
bool usable_control_prefix(uint8_t c);

// Settles the send-side values from the peer's fields, in field order, and notes the agreed
// block-check type in protocol_state.agreed_block_check. A peer whose QCTL is no usable
// control prefix is refused: nothing is settled, and false comes back.
[[nodiscard]] bool apply_peer_init(const uint8_t* data, int length);

// The error packet that ends an exchange whose peer was refused, and what the user is shown.
void refuse_peer_init();
constexpr const char* unusable_prefix_message = "?Unusable control prefix$";

// The values an exchange settles, put aside and put back: a server starts each exchange from
// its own, so that one client's parameters do not stay for the next.
struct SettledParameters {
    uint8_t send_packet_length;
    uint8_t send_timeout;
    uint8_t send_padding;
    uint8_t send_padchar;
    uint8_t send_eol;
    uint8_t receive_prefix;
    uint8_t eight_bit_prefix;
    uint8_t repeat_prefix;
};
SettledParameters settled_parameters();
void restore_settled_parameters(const SettledParameters& parameters);

// The 8-bit prefix rule: ours is the current eight_bit_prefix, the peer's its QBIN.
uint8_t settle_eight_bit_prefix(uint8_t ours, uint8_t peers);

// The receiver's acknowledgement of a Send-Init (the first one and every repeat): a Y packet
// with outgoing_packet's sequence number, sent with check type 1, whose fields announce
// protocol_state.agreed_block_check; afterwards that type is the one in use again. Fails when
// the send fails. Whatever else answers a repeated Send-Init, the receiver puts the agreed type
// back in use afterwards: receiving the S made type 1 the one in use.
bool acknowledge_send_init();

}  // namespace tarnel
