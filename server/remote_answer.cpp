// A REMOTE request sent and its answer dealt with: a short answer in the acknowledgement, a
// text stream or files handed to the receive machine, or the server's error.

#include <cstring>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "server/remote_request.h"
#include "server/requests.h"
#include "transfer/receive_file.h"
#include "transfer/receive_files.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

constexpr uint8_t remote_tries = 5;

void give_up() {
    dos::display_string("\r\n?Unable to tell host to execute command$");  // 09h
    end_request();
}

void show_short_answer() {
    if (incoming_packet.data_length > 0) {
        decode_in_place();
        dos::display_string("\r\n$");  // 09h
        type_text(packet_data, incoming_packet.data_length);
    }
    sys_port_restore();
}

// An "X" is the header of a text shown on the screen, an "S" opens files that are shown there.
void receive_on_screen() {
    settings.to_screen = 1;
    start_packet_counting();
    process.interrupt_flag = 0;
    if (incoming_packet.type == 'X') {
        decode_in_place();
    }
    receive_with_packet_in_hand();
}

enum class Outcome { done, try_again };

Outcome take_answer() {
    switch (incoming_packet.type) {
        case 'Y':
            show_short_answer();
            end_exchange(true);
            return Outcome::done;
        case 'X':
        case 'S':
            receive_on_screen();
            return Outcome::done;
        case 'E':
            show_error_answer();
            sys_port_restore();
            return Outcome::done;
        default:
            return Outcome::try_again;
    }
}

void send_and_answer(uint8_t packet_type) {
    use_type_one_check();
    protocol_state.packet_tries = 0;
    transfer_counters.retries = 0;
    const RemoteRequest& request = remote_request;
    for (;;) {
        const RequestTry tried = try_request(remote_tries, packet_type, request.data,
                                             request.length, request.holds_password);
        if (tried == RequestTry::ended) {
            return;
        }
        if (tried == RequestTry::given_up) {
            give_up();
            return;
        }
        if (tried == RequestTry::answered && take_answer() == Outcome::done) {
            return;
        }
    }
}

}  // namespace

void run_remote_request(uint8_t packet_type) {
    if (exchange_parameters()) {
        send_and_answer(packet_type);
    } else if (request_aborted()) {
        end_request();
    } else {
        give_up();
    }
    std::memset(&remote_request, 0, sizeof remote_request);
}

}  // namespace tarnel
