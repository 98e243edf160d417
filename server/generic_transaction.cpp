// FINISH, LOGOUT and BYE: one generic request to the server, which ends its server mode.

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "protocol/packet.h"
#include "server/requests.h"
#include "server/server_commands.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

constexpr uint8_t generic_tries = 5;

bool give_up(uint8_t letter) {
    dos::display_string(letter == 'L' ? "\r\n?Unable to tell host to logout$"  // 09h
                                      : "\r\n?Unable to tell host that session is finished$");
    end_request();
    return false;
}

}  // namespace

bool generic_transaction(uint8_t letter) {
    begin_exchange();
    protocol_state.packet_tries = 0;
    transfer_counters.retries = 0;
    sys_port_open();
    use_type_one_check();
    for (;;) {
        const RequestTry tried = try_request(generic_tries, 'G', &letter, 1);
        if (tried == RequestTry::ended) {
            return false;
        }
        if (tried == RequestTry::given_up) {
            return give_up(letter);
        }
        if (tried == RequestTry::no_answer) {
            continue;
        }
        if (incoming_packet.type == 'Y') {
            end_request();
            end_exchange(true);
            return true;
        }
        if (incoming_packet.type == 'E') {
            show_error_answer();
            // A late error of the exchange before, whose give-up may have thrown the request
            // away, answers nothing: the request goes again.
            if (incoming_packet.sequence_number != outgoing_packet.sequence_number) {
                continue;
            }
            end_request();
            return false;
        }
    }
}

// Each reports success once its confirmation is read; a failed request has shown its message.

bool handle_finish() {
    if (!comnd_read_confirm()) {
        return false;
    }
    generic_transaction('F');
    return true;
}

bool handle_logout() {
    if (!comnd_read_confirm()) {
        return false;
    }
    generic_transaction('L');
    return true;
}

// The program ends only when the server took the logout.
bool handle_bye() {
    if (!comnd_read_confirm()) {
        return false;
    }
    if (generic_transaction('L')) {
        process.exit_requested = 1;
    }
    return true;
}

}  // namespace tarnel
