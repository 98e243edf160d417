/*
 * Connects the protocol code to the transfer's screen and file handling through a table of
 * function pointers.
 */
#include "protocol/transfer_events.h"

#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// The retry is counted even when to_screen is on; status_show_retries then skips only the drawing.
void count_and_show_retry() {
    ++transfer_counters.retries;
    status_show_retries();
}

}  // namespace

const TransferEvents transfer_events = {
    .abandon_file = transfer_file_abort,
    .peer_error = status_show_peer_error,
    .error = status_show_error,
    .retry = count_and_show_retry,
    .interrupt_notice = status_show_interrupt_notice,
    .nonascii_warning = status_show_nonascii_warning,
    .stalled_wait = status_show_stalled_warning,
    .debug_send_line = status_debug_send_line,
    .debug_receive_line = status_debug_receive_line,
};

}  // namespace tarnel
