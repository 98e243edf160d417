#include "protocol/retries.h"

#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/protocol_state.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

void pass_tries_on() {
    protocol_state.previous_tries = protocol_state.packet_tries;
    protocol_state.packet_tries = 0;
}

void count_retry() {
    if (protocol_state.transfer_state == 'A') {
        return;
    }
    ++transfer_counters.retries;
    status_show_retries();
}

void send_nak() {
    outgoing_packet.sequence_number = protocol_state.sequence_number;
    outgoing_packet.data_length = 0;
    if (!send_packet('N')) {
        abort_transfer();
    }
}

void count_retry_and_nak() {
    count_retry();
    send_nak();
}

}  // namespace tarnel
