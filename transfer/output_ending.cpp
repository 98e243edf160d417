// How a received file ends. A whole one takes its name at its close, replacing an old file of
// that name only then; one that did not arrive whole, whatever ended its transfer, is removed
// or kept as INCOMPLETE says, and an old file of its name survives either way.

#include "core/settings.h"
#include "platform/dos/dos.h"
#include "protocol/packet_io.h"
#include "transfer/receive_file.h"
#include "transfer/received_name.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint8_t form_feed = 12;

void form_feed_to_printer() {
    if (settings.destination != destination_disk && !settings.to_screen) {
        dos::printer_output(form_feed);  // 05h
    }
}

bool close_output_file() {
    if (close_file() == 0) {
        return true;
    }
    status_show_locally(status_show_error, "?Unable to create file$");
    send_error_packet("?Unable to create file$");
    return false;
}

void discard_output_file() {
    discard_file();
    status_show_locally(status_show_warning, "Incomplete file discarded$");
    form_feed_to_printer();
}

// A file to replace an old one may not take its name: it goes under a new one, shown.
bool keep_output_file() {
    if (!transfer_file.replaces_file) {
        status_show_locally(status_show_warning, "Incomplete file kept$");
    } else if (!rename_on_collision("Incomplete file kept as $")) {
        discard_output_file();
        return true;
    }
    const bool closed = close_output_file();
    form_feed_to_printer();
    return closed;
}

}  // namespace

bool finish_output_file() {
    if (!write_last_record()) {
        return false;
    }
    const bool closed = settings.to_screen || close_output_file();
    form_feed_to_printer();
    return closed;
}

bool end_incomplete_output(bool write_buffer) {
    transfer_file.incomplete_seen = true;
    if (settings.to_screen) {
        return !write_buffer || settings.discard_incomplete || write_last_record();
    }
    if (settings.discard_incomplete) {
        discard_output_file();
        return true;
    }
    if (write_buffer && !write_last_record()) {
        return false;  // the failed write has ended the file
    }
    return keep_output_file();
}

}  // namespace tarnel
