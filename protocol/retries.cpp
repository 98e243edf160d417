/*
 * Keeps the try counts in protocol_state and answers bad packets with a NAK.
 */
#include "protocol/retries.h"

#include "core/protocol_state.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/transfer_events.h"

namespace tarnel {

void pass_tries_on() {
    protocol_state.previous_tries = protocol_state.packet_tries;
    protocol_state.packet_tries = 0;
}

void count_retry() {
    if (protocol_state.transfer_state == 'A') {
        return;
    }
    transfer_events.retry();
}

void send_nak() {
    outgoing_packet.sequence_number = protocol_state.sequence_number;
    outgoing_packet.data_length = 0;
    if (!send_packet('N')) {
        abort_transfer();
    }
}

void count_retry_and_nak() {
    // Counting comes first: a NAK that fails to go out sets transfer_state to A, and count_retry
    // would then skip this retry.
    count_retry();
    send_nak();
}

}  // namespace tarnel
