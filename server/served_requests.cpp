#include "server/served_requests.h"

#include "core/protocol_state.h"
#include "core/settings.h"
#include "parser/parser.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/send_init.h"
#include "transfer/receive_files.h"
#include "transfer/send_file.h"
#include "transfer/send_files.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

// The acknowledgement of a Send-Init or an "I" carries this side's parameters with type 1;
// afterwards the agreed type is in use. A client refused gets an error packet instead.
bool acknowledge_parameters() {
    if (!apply_peer_init(packet_data, incoming_packet.data_length)) {
        refuse_peer_init();
        return false;
    }
    compute_data_capacity();
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    return acknowledge_send_init();
}

}  // namespace

void serve_send_init() {
    const uint16_t next = next_sequence(incoming_packet.sequence_number);
    if (!acknowledge_parameters()) {
        return;
    }
    start_packet_counting();
    protocol_state.previous_tries = 0;
    protocol_state.sequence_number = next;
    protocol_state.transfer_state = 'F';
    // The names come from the file headers, never from an earlier command's line.
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    receive_loop();
}

// The Send-Init offers the block check the user set, as it does for SEND: the pass runs with
// type 1 only to read requests.
void serve_file_request() {
    if (!parse_requested_files()) {
        send_error_packet("Tarnel-MS: Illegal file name$");
        return;
    }
    send_target.given = false;
    reset_block_check();
    protocol_state.transfer_state = 'R';
    send_files();
}

bool serve_generic_command() {
    const uint8_t command = incoming_packet.data_length > 0 ? packet_data[0] : 0;
    if (command != 'F' && command != 'L') {
        send_error_packet("Tarnel-MS: Unknown generic command$");
        return true;
    }
    // Finish and logout alike only end server mode. When the acknowledgement cannot be sent,
    // the client asks again.
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    outgoing_packet.data_length = 0;
    return !send_packet('Y');
}

void serve_parameters() {
    acknowledge_parameters();
}

}  // namespace tarnel
