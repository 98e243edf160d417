// The "I" exchange that opens GET and REMOTE: this side's parameters out, the server's settled.

#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/send_init.h"
#include "server/requests.h"

namespace tarnel {

namespace {

constexpr uint8_t exchange_tries = 16;

// The fields announce the block check in use; the packet and its answer travel with type 1.
bool send_parameters() {
    outgoing_packet.data_length = static_cast<uint16_t>(build_send_init(packet_data));
    outgoing_packet.sequence_number = 0;
    settings.block_check = 1;
    return send_packet('I');
}

enum class Answer { settled, refused, try_again };

// A server refused is told why, and the request ends as if aborted.
Answer refuse_server() {
    dos::display_string("\r\n$");                  // 09h
    dos::display_string(unusable_prefix_message);  // 09h
    refuse_peer_init();
    protocol_state.transfer_state = 'A';
    return Answer::refused;
}

Answer take_answer() {
    if (incoming_packet.type == 'E') {
        return Answer::settled;
    }
    if (incoming_packet.type != 'Y' ||
        incoming_packet.sequence_number != protocol_state.sequence_number) {
        return Answer::try_again;
    }
    if (!apply_peer_init(packet_data, incoming_packet.data_length)) {
        return refuse_server();
    }
    // The type agreed here is the one to put back after the request.
    protocol_state.saved_block_check = settings.block_check;
    compute_data_capacity();
    protocol_state.packet_tries = 0;
    return Answer::settled;
}

}  // namespace

bool exchange_parameters() {
    protocol_state.saved_block_check = settings.block_check;
    sys_port_open();
    protocol_state.sequence_number = 0;
    protocol_state.packet_tries = 0;
    for (;;) {
        if (request_aborted() || protocol_state.packet_tries >= exchange_tries) {
            return false;
        }
        ++protocol_state.packet_tries;
        if (!send_parameters()) {
            restore_block_check();
            continue;
        }
        const bool received = receive_packet();
        restore_block_check();
        if (!received) {
            continue;
        }
        switch (take_answer()) {
            case Answer::settled:
                return true;
            case Answer::refused:
                return false;
            case Answer::try_again:
                break;
        }
    }
}

}  // namespace tarnel
