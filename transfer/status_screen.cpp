/*
 * Draws the fixed frame of the status screen, gives the other status code its cursor positioning,
 * and closes the display when a transfer ends. status_screen_init must run before any field is
 * written, since the fields land beside the labels it draws. screen_up, set there and cleared in
 * status_finish, marks the time between the two.
 */
#include "transfer/status_screen.h"

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/lost_line.h"
#include "transfer/peer_text.h"
#include "transfer/status_layout.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

namespace {

// The line breaks must agree with StatusRow: three put the file name on row 3, and the four after
// the KBytes label lead to row 8. Rows 5 and 6 stay blank, as their labels are drawn later
// together with their values.
constexpr char initial_text[] =
    "\r\n\r\n\r\n"
    "           File name:\r\n"
    "  KBytes transferred:\r\n"
    "\r\n\r\n\r\n"
    "   Number of packets:\r\n"
    "   Number of retries:\r\n"
    "          Last error: None\r\n"
    "        Last warning: None$";

constexpr char key_line[] =
    "^X cancels file, ^Z cancels batch, ^E aborts protocol, ^C quits, Return retries$";

constexpr uint8_t bell_char = 7;

}  // namespace

void to_value(StatusRow row, bool clear) {
    sys_position_cursor(row, value_column);
    if (clear) {
        sys_clear_line();
    }
}

void write_peer_text(const uint8_t* chars, int length) {
    for (int i = 0; i < length; ++i) {
        uint8_t image[peer_image_size];
        const int image_length = peer_char_image(chars[i], image);
        for (int j = 0; j < image_length; ++j) {
            // Function 02h gives "$" no special meaning, where 09h would end the text at it.
            dos::display_char(image[j]);  // 02h
        }
    }
}

void status_screen_init() {
    sys_clear_screen();
    sys_home_cursor();
    dos::display_string(initial_text);  // 09h
    sys_show_status_text(key_line);
    // The cleared screen has lost the percent label, so the next percentage must draw it again.
    transfer_counters.percent_label_shown = false;
    transfer_counters.screen_up = true;
    protocol_state.nonascii_warned = 0;
}

void status_debug_send_line() {
    sys_position_cursor(row_debug_send, 0);
}

void status_debug_receive_line() {
    sys_position_cursor(row_debug_receive, 0);
}

void status_park_cursor() {
    sys_position_cursor(row_parked, 0);
}

void status_finish(TransferDirection direction, bool succeeded, bool all_whole) {
    // Cleared before the early return, so that stalled-wait warnings stop even when nothing is
    // drawn here.
    transfer_counters.screen_up = false;
    if (settings.remote || (direction == TransferDirection::receiving && settings.to_screen)) {
        return;
    }
    if (!succeeded && line_lost) {
        status_show_error(lost_line_text());
    }
    TransferResult result = TransferResult::failed;
    if (succeeded) {
        result = process.interrupt_flag == 0 && all_whole ? TransferResult::completed
                                                          : TransferResult::interrupted;
    }
    // The last record is not added to bytes_done: a 12,800-byte file stops at 99 records, or 99
    // percent. The full figure is therefore written here, label included, as a small file may have
    // shown none.
    if (direction == TransferDirection::sending && result == TransferResult::completed) {
        to_value(row_percent, true);
        dos::display_string("\r Percent transferred: 100%$");  // 09h
    }
    status_show_result(result);
    if (settings.bell) {
        dos::display_char(bell_char);  // 02h
        dos::display_char(bell_char);  // 02h
    }
    sys_clear_status_line();
    // Parking comes last because the writes above move the cursor.
    status_park_cursor();
}

}  // namespace tarnel
