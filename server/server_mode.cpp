// SERVER: serves the requests of a client on the line until it sends FINISH or LOGOUT, the
// user presses Control-C, or the line is lost.

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "protocol/lost_line.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "server/served_requests.h"
#include "server/server_commands.h"

namespace tarnel {

namespace {

// What one pass leaves for the next. The parameters of an "I" are for the request that follows
// it; every other request, and every new exchange, starts from the server's own.
struct ServerSession {
    SettledParameters own;
    bool after_parameters = false;
};

void settle_from_own(ServerSession& session, uint8_t request) {
    if (request == 'I' || request == 'S' || !session.after_parameters) {
        restore_settled_parameters(session.own);
    }
    session.after_parameters = request == 'I';
}

// A cancellation of the last transfer must not carry over into the next request; a Control-C
// stays until a wait fails, and then ends server mode.
void start_pass() {
    sys_port_open();
    settings.block_check = 1;
    protocol_state.sequence_number = 0;
    protocol_state.packet_tries = 0;
    if (process.interrupt_flag != 'C') {
        process.interrupt_flag = 0;
    }
}

// One request; false when server mode ends.
bool serve_one_request(ServerSession& session) {
    start_pass();
    if (!receive_packet()) {
        if (process.interrupt_flag == 'C' || line_lost) {
            return false;
        }
        send_nak();
        return true;
    }
    settle_from_own(session, incoming_packet.type);
    switch (incoming_packet.type) {
        case 'S':
            serve_send_init();
            return true;
        case 'R':
            serve_file_request();
            return true;
        case 'G':
            return serve_generic_command();
        case 'I':
            serve_parameters();
            return true;
        case 'E':
            return true;
        case 'D':
        case 'F':
        case 'Z':
        case 'B':
            // What a sender interrupted on this side goes on retrying: the NAK lets it come to
            // its own end, where an error packet would end it with a refusal it never asked for.
            send_nak();
            return true;
        default:
            send_error_packet("Tarnel-MS: Unknown server command$");
            return true;
    }
}

}  // namespace

bool handle_server() {
    if (!comnd_read_confirm()) {
        return false;
    }
    // What it serves is the client's exchange; the exit status stays the last command's own.
    const uint8_t exchange_failed = process.exchange_failed;
    const uint8_t remote_before = settings.remote;
    settings.remote = 1;
    sys_clear_screen();
    dos::display_string("Entering server mode\r\n$");  // 09h
    ServerSession session{settled_parameters()};
    while (serve_one_request(session)) {
    }
    show_lost_line();
    settings.remote = remote_before;
    process.exchange_failed = exchange_failed;
    sys_port_restore();
    return true;
}

}  // namespace tarnel
