// What the send steps share: accepting an acknowledgement, counting a NAK, giving up.

#include "core/protocol_state.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "transfer/send_steps.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

// The text passed in goes to the peer, while the local screen gets the fixed message above it.
// Each step calls this before sending and returns at once.
void give_up_sending(const char* dollar_text) {
    status_show_error("?Unable to receive an acknowledgment from the host$");
    send_error_packet(dollar_text);
    abort_transfer();
}

void accept_acknowledgement() {
    protocol_state.sequence_number = next_sequence(protocol_state.sequence_number);
    ++transfer_counters.packets;
    pass_tries_on();
}

void count_nak() {
    ++transfer_counters.retries;
    status_show_retries();
}

// An error packet's text is shown as it arrived: it was sent unencoded.
Reply wait_for_acknowledgement() {
    // No counter moves on to another packet here: the calling step stays current and sends the
    // same packet again.
    if (!receive_packet()) {
        count_retry();
        return Reply::send_again;
    }
    // Decoding comes before the switch because send_data_step later reads the X or Z of an
    // acknowledgement from the data area.
    decode_unless_error();
    const Packet& reply = incoming_packet;
    switch (reply.type) {
        case 'Y':
            if (reply.sequence_number != protocol_state.sequence_number) {
                return Reply::send_again;
            }
            accept_acknowledgement();
            return Reply::acknowledged;
        case 'N':
            count_nak();
            // With packet 5 sent, a NAK for 6 shows that the peer already holds 5 and wants the
            // next one, so it serves as an acknowledgement. It still counts as a retry.
            if (reply.sequence_number != next_sequence(protocol_state.sequence_number)) {
                return Reply::send_again;
            }
            accept_acknowledgement();
            return Reply::acknowledged;
        default:
            abandon_unexpected();
            return Reply::abandoned;
    }
}

}  // namespace tarnel
