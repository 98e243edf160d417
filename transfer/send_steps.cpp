// The send state machine, one function per state. Each is one pass of the loop in send_files:
// it sends its packet, waits for the answer and leaves transfer_state at the step to run next.

#include "transfer/send_steps.h"

#include <cstring>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "transfer/send_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// The encoded data of the D packet in flight, kept in encoded_data for its retries.
int data_length = 0;

// Sends the packet built in the data area with the current sequence number.
bool send_numbered(uint8_t type) {
    outgoing_packet.sequence_number = protocol_state.sequence_number;
    return send_packet(type);
}

// The next D packet's data, or on to the end of the file.
void take_next_data() {
    data_length = next_packet_data();
    protocol_state.transfer_state = data_length > 0 ? 'D' : 'Z';
}

bool one_letter_answer(uint8_t& letter) {
    if (incoming_packet.data_length != 1) {
        return false;
    }
    letter = packet_data[0];
    return letter == 'X' || letter == 'Z';
}

}  // namespace

// A NAK here always means "send it again", whatever its number.
void send_init_step() {
    if (protocol_state.packet_tries >= send_init_tries) {
        give_up_sending("Unable to send init packet$");
        return;
    }
    ++protocol_state.packet_tries;
    outgoing_packet.data_length = static_cast<uint16_t>(build_send_init(packet_data));
    use_type_one_check();
    outgoing_packet.sequence_number = 0;
    if (!send_packet('S')) {
        restore_block_check();
        abort_transfer();
        return;
    }
    const bool received = receive_packet();
    restore_block_check();
    if (!received) {
        count_retry();
        return;
    }
    switch (incoming_packet.type) {
        case 'Y':
            if (incoming_packet.sequence_number == protocol_state.sequence_number) {
                if (!apply_peer_init(packet_data, incoming_packet.data_length)) {
                    abandon_refused_peer();
                    return;
                }
                accept_acknowledgement();
                compute_data_capacity();
                protocol_state.transfer_state = 'F';
                open_send_file();
            }
            return;
        case 'N':
            count_nak();
            return;
        default:
            abandon_unexpected();
    }
}

void send_file_header_step() {
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_sending("Unable to send file header$");
        return;
    }
    ++protocol_state.packet_tries;
    process.interrupt_flag = 0;
    file_header_name();
    if (!send_numbered('F')) {
        abort_transfer();
        return;
    }
    if (wait_for_acknowledgement() == Reply::acknowledged) {
        transfer_file.fcb.current_record = 0;
        transfer_file.need_first_record = true;
        take_next_data();
    }
}

// Control-X and Control-Z end the file early; Control-C ends the transfer.
void send_data_step() {
    if (process.interrupt_flag != 0) {
        protocol_state.transfer_state = process.interrupt_flag == 'C' ? 'A' : 'Z';
        return;
    }
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_sending("Unable to send data$");
        return;
    }
    ++protocol_state.packet_tries;
    std::memcpy(packet_data, encoded_data, data_length);
    outgoing_packet.data_length = static_cast<uint16_t>(data_length);
    if (!send_numbered('D')) {
        count_retry();
        return;
    }
    if (wait_for_acknowledgement() != Reply::acknowledged) {
        return;
    }
    // The receiver asks to cancel the file (X) or the batch (Z).
    uint8_t letter = 0;
    if (one_letter_answer(letter)) {
        process.interrupt_flag = letter;
        protocol_state.transfer_state = 'Z';
        return;
    }
    take_next_data();
}

// An interrupted file's end carries D: the receiver discards it.
void send_end_of_file_step() {
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_sending("Unable to send end-of-file packet$");
        return;
    }
    ++protocol_state.packet_tries;
    outgoing_packet.data_length = 0;
    if (process.interrupt_flag != 0) {
        packet_data[0] = 'D';
        encode_in_place(1);
    }
    if (!send_numbered('Z')) {
        abort_transfer();
        return;
    }
    if (wait_for_acknowledgement() != Reply::acknowledged) {
        return;
    }
    close_file();
    if (open_next_file()) {
        protocol_state.transfer_state = 'F';
        if (process.interrupt_flag == 'X') {
            status_clear_warning();
        }
        process.interrupt_flag = 0;
    } else {
        protocol_state.transfer_state = 'B';
    }
}

void send_break_step() {
    if (protocol_state.packet_tries >= packet_tries_limit) {
        give_up_sending("Unable to send break packet$");
        return;
    }
    ++protocol_state.packet_tries;
    outgoing_packet.data_length = 0;
    if (!send_numbered('B')) {
        abort_transfer();
        return;
    }
    if (wait_for_acknowledgement() == Reply::acknowledged) {
        protocol_state.transfer_state = 'C';
    }
}

}  // namespace tarnel
