#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "platform/dos/dos.h"
#include "protocol/packet.h"
#include "protocol/transfer_events.h"
#include "transfer/status_layout.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

// The error field is not cleared: a shorter text leaves the rest of "None" visible. With the
// file shown on the screen, the text starts a new line of it instead.
void to_error_field() {
    if (settings.to_screen) {
        dos::display_string("\r\n$");  // 09h
    } else {
        to_value(row_error, false);
    }
}

}  // namespace

void status_show_error(const char* dollar_text) {
    to_error_field();
    dos::display_string(dollar_text);  // 09h
}

void status_show_peer_error() {
    protocol_state.transfer_state = 'A';
    to_error_field();
    write_peer_text(incoming_packet.data, incoming_packet.data_length);
}

void status_show_warning(const char* dollar_text) {
    to_value(row_warning, true);
    dos::display_string(dollar_text);  // 09h
}

void status_show_locally(void (*show)(const char* dollar_text), const char* dollar_text) {
    if (!settings.remote) {
        show(dollar_text);
    }
}

void status_show_stalled_warning() {
    if (!transfer_counters.screen_up || settings.remote || settings.to_screen) {
        return;
    }
    static_assert(stalled_wait_seconds == 30);
    status_show_warning("No character for 30 seconds: Return retries$");
}

void status_show_nonascii_warning() {
    if (settings.remote) {
        return;
    }
    to_value(row_warning, true);
    dos::display_string("Warning - Non Ascii char$");  // 09h
}

void status_show_interrupt_notice() {
    if (settings.to_screen) {
        return;
    }
    to_value(row_warning, true);
    dos::display_string(process.interrupt_flag == 'X' ? "File interrupt$"  // 09h
                                                      : "File group interrupt$");
}

void status_clear_warning() {
    if (settings.to_screen) {
        return;
    }
    to_value(row_warning, true);
}

}  // namespace tarnel
