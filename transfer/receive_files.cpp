#include "transfer/receive_files.h"

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "transfer/receive_steps.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// The screen is left to the data shown on it when to_screen is on; a reply of a REMOTE
// command switches to_screen off again at the end. A file still open did not arrive whole,
// whatever ended the transfer (Control-C, a lost line, a signal): it ends as such here. A
// transaction that lost a file is not called completed.
bool end_receiving(bool completed) {
    transfer_file_abort();
    sys_port_restore();
    end_exchange(completed);
    if (settings.to_screen) {
        if (settings.destination != destination_screen) {
            settings.to_screen = 0;
        }
        return true;
    }
    if (!settings.remote) {
        status_finish(TransferDirection::receiving, completed, !transfer_file.incomplete_seen);
    }
    return true;
}

bool run_receive_loop() {
    for (;;) {
        if (!settings.to_screen && !settings.remote) {
            status_show_packets();
        }
        switch (protocol_state.transfer_state) {
            case 'D':
                receive_data_step();
                break;
            case 'F':
                receive_file_header_step();
                break;
            case 'R':
                receive_init_step();
                break;
            case 'C':
                return end_receiving(true);
            default:
                return end_receiving(false);
        }
    }
}

// A drive named for the first file of an earlier transaction applies no more.
void start_transaction() {
    transfer_file.batch_drive = 0;
    transfer_file.incomplete_seen = false;
}

}  // namespace

bool receive_files() {
    if (!settings.remote && settings.destination != destination_screen) {
        status_screen_init();
    }
    return receive_files_prepared();
}

bool receive_files_prepared() {
    process.interrupt_flag = 0;
    start_packet_counting();
    sys_port_open();
    if (!settings.remote) {
        start_file_decoding();
        if (settings.destination != destination_screen) {
            status_show_state(TransferDirection::receiving);
            status_show_retries();
        }
    }
    protocol_state.transfer_state = 'R';
    return receive_loop();
}

bool receive_loop() {
    start_transaction();
    return run_receive_loop();
}

bool receive_with_packet_in_hand() {
    start_transaction();
    if (incoming_packet.type == 'S') {
        take_send_init();
    } else {
        take_file_header();
    }
    return run_receive_loop();
}

}  // namespace tarnel
