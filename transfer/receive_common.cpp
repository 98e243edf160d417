// What the receive steps share: acknowledging, moving on, answering repeats, giving up.

#include "core/protocol_state.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "transfer/receive_steps.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

// The number comes from the incoming packet, not from the one expected, so the same code answers a
// repeat. Data for the reply must be in the packet data area beforehand. Callers test
// transfer_state for 'A' afterwards, so that a failed send is not overwritten by the next state.
void acknowledge(int length) {
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    encode_in_place(length);
    if (!send_packet('Y')) {
        abort_transfer();
    }
}

void give_up_receiving(const char* dollar_text) {
    status_show_error(dollar_text);
    send_error_packet(dollar_text);
    abort_transfer();
}

void move_on() {
    protocol_state.sequence_number = next_sequence(protocol_state.sequence_number);
    ++transfer_counters.packets;
}

bool repeats_previous() {
    return incoming_packet.sequence_number == previous_sequence(protocol_state.sequence_number);
}

void answer_repeat(int limit, const char* dollar_text) {
    if (protocol_state.previous_tries >= limit) {
        give_up_receiving(dollar_text);
        return;
    }
    ++protocol_state.previous_tries;
    // With 5 expected, a packet numbered 4 is acknowledged as 4 and 5 stays expected.
    if (repeats_previous()) {
        count_retry();
        // The wait for the expected packet starts afresh, while previous_tries goes on limiting
        // the repeats.
        protocol_state.packet_tries = 0;
        acknowledge(0);
        return;
    }
    count_retry_and_nak();
}

}  // namespace tarnel
