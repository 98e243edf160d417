/*
 * Ends a transfer early: the cause is reported first where there is one to report, then the file
 * is abandoned and the shared transfer state becomes 'A'.
 */
#include "core/protocol_state.h"
#include "protocol/packet.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "protocol/transfer_events.h"

namespace tarnel {

void abort_transfer() {
    transfer_events.abandon_file();
    protocol_state.transfer_state = 'A';
}

void abandon_unexpected() {
    if (incoming_packet.type == 'E') {
        transfer_events.peer_error();
    }
    abort_transfer();
}

// The peer is sent its refusal before the state changes to 'A'.
void abandon_refused_peer() {
    transfer_events.error(unusable_prefix_message);
    refuse_peer_init();
    abort_transfer();
}

}  // namespace tarnel
