#include <algorithm>
#include <cstring>

#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/lost_line.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "server/requests.h"
#include "transfer/receive_file.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

bool request_aborted() {
    return protocol_state.transfer_state == 'A';
}

// A GET's status screen goes with its request unless a transfer took it over.
void end_request() {
    transfer_counters.screen_up = false;
    show_lost_line();
    sys_port_restore();
    restore_block_check();
}

namespace {

// The answer has overwritten the data area, so every try builds its data afresh.
void put_request(const uint8_t* request, int length) {
    const int count = std::min(length, holding_buffer_size);
    std::memcpy(packet_data, request, count);
    outgoing_packet.sequence_number = 0;
    encode_in_place(count);
}

bool send_request(uint8_t type, bool secret) {
    const uint8_t debug = settings.debug;
    if (secret) {
        settings.debug = 0;
    }
    const bool sent = send_packet(type);
    settings.debug = debug;
    return sent;
}

}  // namespace

RequestTry try_request(uint8_t limit, uint8_t type, const uint8_t* request, int length,
                       bool secret) {
    if (request_aborted()) {
        end_request();
        return RequestTry::ended;
    }
    if (protocol_state.packet_tries >= limit) {
        return RequestTry::given_up;
    }
    ++protocol_state.packet_tries;
    put_request(request, length);
    settings.block_check = 1;
    const bool sent = send_request(type, secret);
    if (secret) {
        std::memset(packet_data, 0, packet_data_size);
    }
    if (!sent) {
        restore_block_check();
        return RequestTry::given_up;
    }
    const bool received = receive_packet();
    restore_block_check();
    return received ? RequestTry::answered : RequestTry::no_answer;
}

void show_error_answer() {
    dos::display_string("\r\n$");  // 09h
    type_text(packet_data, incoming_packet.data_length);
}

}  // namespace tarnel
