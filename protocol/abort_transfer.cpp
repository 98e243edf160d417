#include "protocol/packet.h"
#include "protocol/protocol_state.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_file.h"

namespace tarnel {

void abort_transfer() {
    transfer_file_abort();
    protocol_state.transfer_state = 'A';
}

void abandon_unexpected() {
    if (incoming_packet.type == 'E') {
        status_show_peer_error();
    }
    abort_transfer();
}

void abandon_refused_peer() {
    status_show_error(unusable_prefix_message);
    refuse_peer_init();
    abort_transfer();
}

}  // namespace tarnel
