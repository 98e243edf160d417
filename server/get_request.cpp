#include "server/get_request.h"

#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/packet.h"
#include "server/requests.h"
#include "transfer/receive_files.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

GetRequest get_request;

namespace {

// Six sends are allowed, not five.
constexpr uint8_t get_tries = 6;

void get_failed() {
    if (!request_aborted() && !settings.remote) {
        status_show_error("?Unable to receive initiate$");
    }
    end_request();
}

void show_request() {
    if (settings.remote || settings.destination == destination_screen) {
        return;
    }
    status_screen_init();
    get_request.text[get_request.length] = 0;
    status_show_file_name(reinterpret_cast<const char*>(get_request.text));
}

// Only a Send-Init or an error packet answers the request; anything else (a NAK of a damaged
// R above all) brings the request again, so that one bad character does not end the GET.
bool answer_arrived() {
    for (;;) {
        const RequestTry tried = try_request(get_tries, 'R', get_request.text, get_request.length);
        if (tried == RequestTry::ended) {
            return false;
        }
        if (tried == RequestTry::given_up) {
            get_failed();
            return false;
        }
        if (tried == RequestTry::answered &&
            (incoming_packet.type == 'S' || incoming_packet.type == 'E')) {
            return true;
        }
    }
}

}  // namespace

void request_files() {
    if (!exchange_parameters()) {
        get_failed();
        return;
    }
    show_request();
    protocol_state.packet_tries = 0;
    transfer_counters.retries = 0;
    protocol_state.transfer_state = 'R';
    use_type_one_check();
    if (!answer_arrived()) {
        return;
    }
    restore_block_check();
    protocol_state.init_received = 1;
    receive_files_prepared();
}

}  // namespace tarnel
