/*
 * Runs a whole send exchange as a state machine. The first file is looked for before the port is
 * opened and the status screen drawn. From then on each pass of the loop runs the step that
 * transfer_state names, and the steps lead on by changing that letter. Both ways out of the loop
 * restore the port and close the exchange.
 */
#include "transfer/send_files.h"

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "transfer/send_file.h"
#include "transfer/send_steps.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

// Runs before start_sending, so transfer_state is still what it was on entry. In 'R' the peer is
// told by an error packet and the result is true, as the failure has been dealt with; otherwise
// the message is shown here and the result is false.
bool first_file_missing() {
    if (protocol_state.transfer_state == 'R') {
        send_error_packet("Tarnel-MS: File not found$");
        abort_transfer();
        return true;
    }
    dos::display_string("\r\n?Unable to find file$");  // 09h
    return false;
}

void start_sending() {
    sys_port_open();
    start_packet_counting();
    protocol_state.transfer_state = 'S';
    if (!settings.remote) {
        status_screen_init();
        status_show_retries();
        status_show_state(TransferDirection::sending);
    }
}

// Returns true for a failed transfer too; completed carries the outcome to end_exchange and the
// status screen.
bool end_sending(bool completed) {
    sys_port_restore();
    end_exchange(completed);
    if (!settings.remote) {
        status_finish(TransferDirection::sending, completed, true);
    }
    return true;
}

}  // namespace

bool send_files() {
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    if (!find_first_file()) {
        return first_file_missing();
    }
    start_sending();
    for (;;) {
        if (!settings.remote) {
            status_show_packets();
        }
        switch (protocol_state.transfer_state) {
            case 'D':
                send_data_step();
                break;
            case 'F':
                send_file_header_step();
                break;
            case 'Z':
                send_end_of_file_step();
                break;
            case 'S':
                send_init_step();
                break;
            case 'B':
                send_break_step();
                break;
            case 'C':
                return end_sending(true);
            // 'A' and any other letter without a step end the loop as not completed.
            default:
                return end_sending(false);
        }
    }
}

}  // namespace tarnel
