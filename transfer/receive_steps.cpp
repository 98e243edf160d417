// The receive state machine, one function per state. Each is one pass of the loop in
// receive_loop: it waits for a packet, answers it and leaves transfer_state at the step to run
// next. n below is sequence_number, the number expected.

#include "transfer/receive_steps.h"

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "transfer/receive_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// No good packet came: a NAK asks for it again, unless Control-C or Control-E has abandoned
// the transfer meanwhile (a NAK would then only make the peer send again).
void missed_packet() {
    if (protocol_state.transfer_state != 'A') {
        count_retry_and_nak();
    }
}

// The acknowledgement of the Send-Init is lost and the peer sends it again. It was verified
// with type 1, which made type 1 the one in use; the answer goes with type 1 too, but it
// announces the type the first exchange agreed on, and the transfer goes on with that type.
void repeated_send_init() {
    settings.block_check = protocol_state.agreed_block_check;
    if (protocol_state.previous_tries >= send_init_tries) {
        give_up_receiving("?Unable to receive initiate$");
        return;
    }
    ++protocol_state.previous_tries;
    if (!repeats_previous()) {
        count_retry_and_nak();
        return;
    }
    count_retry();
    protocol_state.packet_tries = 0;
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    if (!acknowledge_send_init()) {
        abort_transfer();
    }
}

void file_header_accepted() {
    move_on();
    if (!create_output_file()) {
        abort_transfer();
        return;
    }
    transfer_file.open_for_receiving = true;
    start_file_decoding();
    pass_tries_on();
    acknowledge(0);
    if (protocol_state.transfer_state != 'A') {
        protocol_state.transfer_state = 'D';
    }
}

// Answers a D packet with X or Z while the user's cancellation stands.
void acknowledge_data() {
    const uint8_t flag = process.interrupt_flag;
    if (flag == 0) {
        acknowledge(0);
        return;
    }
    packet_data[0] = flag;
    acknowledge(1);
}

void data_packet() {
    if (incoming_packet.sequence_number != protocol_state.sequence_number) {
        answer_repeat(packet_tries_limit, "?Unable to receive data$");
        return;
    }
    move_on();
    protocol_state.previous_tries = protocol_state.packet_tries;
    const bool dropped = process.interrupt_flag != 0 && settings.discard_incomplete;
    if (!dropped && !decode_data(packet_data, incoming_packet.data_length, write_output_record)) {
        abort_transfer();
        return;
    }
    protocol_state.packet_tries = 0;
    acknowledge_data();
}

// A cancelled file (by the user here, or by the sender's D) is removed with DISCARD and kept
// as far as it came with KEEP. Only a Control-X is over with its file.
bool end_file() {
    const bool cancelled_by_sender = incoming_packet.data_length == 1 && packet_data[0] == 'D';
    if (process.interrupt_flag == 0 && !cancelled_by_sender) {
        return finish_output_file();
    }
    const bool finished = end_incomplete_output(true);
    if (process.interrupt_flag == 'X') {
        status_clear_warning();
        process.interrupt_flag = 0;
    }
    return finished;
}

void end_of_file_packet() {
    if (incoming_packet.sequence_number != protocol_state.sequence_number) {
        count_retry_and_nak();
        return;
    }
    move_on();
    if (!end_file()) {
        abort_transfer();
        return;
    }
    pass_tries_on();
    acknowledge(0);
    if (protocol_state.transfer_state != 'A') {
        protocol_state.transfer_state = 'F';
    }
    transfer_file.open_for_receiving = false;
}

// Before the Send-Init, anything but an S or an error packet is what an earlier exchange left
// on the line (the packets a sender went on retrying after this side was interrupted): it
// costs one try of the wait, not the transfer.
bool leftover_of_earlier_exchange() {
    return incoming_packet.type != 'S' && incoming_packet.type != 'E';
}

}  // namespace

void take_send_init() {
    if (incoming_packet.type != 'S') {
        abandon_unexpected();
        return;
    }
    if (!apply_peer_init(packet_data, incoming_packet.data_length)) {
        abandon_refused_peer();
        return;
    }
    pass_tries_on();
    protocol_state.sequence_number = next_sequence(incoming_packet.sequence_number);
    ++transfer_counters.packets;
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    if (!acknowledge_send_init()) {
        abort_transfer();
        return;
    }
    protocol_state.transfer_state = 'F';
}

void take_file_header() {
    switch (incoming_packet.type) {
        case 'F':
        case 'X':
            if (incoming_packet.sequence_number != protocol_state.sequence_number) {
                send_nak();
                return;
            }
            file_header_accepted();
            return;
        case 'B':
            if (incoming_packet.sequence_number != protocol_state.sequence_number) {
                send_nak();
                return;
            }
            // The break neither moves the number on nor counts as a packet.
            acknowledge(0);
            if (protocol_state.transfer_state != 'A') {
                protocol_state.transfer_state = 'C';
            }
            return;
        default:
            abandon_unexpected();
    }
}

void receive_init_step() {
    if (protocol_state.packet_tries >= send_init_tries) {
        give_up_receiving("?Unable to receive initiate$");
        return;
    }
    ++protocol_state.packet_tries;
    if (protocol_state.init_received) {
        protocol_state.init_received = 0;
    } else {
        use_type_one_check();
        const bool received = receive_packet();
        restore_block_check();
        if (!received) {
            missed_packet();
            return;
        }
        if (leftover_of_earlier_exchange()) {
            count_retry_and_nak();
            return;
        }
    }
    take_send_init();
}

void receive_file_header_step() {
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_receiving("?Unable to receive file name$");
        return;
    }
    ++protocol_state.packet_tries;
    if (!receive_packet()) {
        missed_packet();
        return;
    }
    if (incoming_packet.type == 'S') {
        repeated_send_init();
        return;
    }
    decode_unless_error();
    if (incoming_packet.type == 'Z') {
        answer_repeat(packet_tries_limit, "?Unable to receive end of file$");
        return;
    }
    take_file_header();
}

void receive_data_step() {
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_receiving("?Unable to receive data$");
        return;
    }
    ++protocol_state.packet_tries;
    if (!receive_packet()) {
        missed_packet();
        return;
    }
    if (incoming_packet.type == 'D') {
        data_packet();
        return;
    }
    decode_unless_error();
    switch (incoming_packet.type) {
        case 'F':
        case 'X':
            answer_repeat(packet_tries_limit, "?Unable to receive file name$");
            return;
        case 'Z':
            end_of_file_packet();
            return;
        default:
            abandon_unexpected();
    }
}

}  // namespace tarnel
