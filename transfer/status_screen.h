#pragma once
// The transfer status screen. It draws only through the system layer and DOS console output,
// so a build without cursor addressing turns the same calls into a running log.

#include <cstdint>

namespace tarnel {

enum class TransferDirection { sending, receiving };
enum class TransferResult { completed, interrupted, failed };

void status_screen_init();
// A name may hold "$", so it comes zero-ended.
void status_show_file_name(const char* zero_text);
void status_show_kbytes();
void status_show_percent();
// "Sending: In progress" or "Receiving: In progress".
void status_show_state(TransferDirection direction);
void status_show_result(TransferResult result);
void status_show_packets();
void status_show_retries();
void status_show_error(const char* dollar_text);
// Aborts the transfer and shows the data field of the error packet just received, character
// by character as it stands in incoming_packet (a "$" in it is shown like any other).
void status_show_peer_error();
void status_show_warning(const char* dollar_text);
// Shows the text with status_show_error or status_show_warning, unless remote is on: then no
// screen is up.
void status_show_locally(void (*show)(const char* dollar_text), const char* dollar_text);
void status_show_nonascii_warning();
// A wait without a time-out has seen nothing for a while (only while the screen is up).
void status_show_stalled_warning();
void status_show_interrupt_notice();
void status_clear_warning();
void status_debug_send_line();
void status_debug_receive_line();
void status_park_cursor();

// After sys_port_restore: the result (Completed or Interrupted for a successful end, by
// interrupt_flag and whether every file arrived whole; Failed otherwise), the bell, the key
// line removed, the cursor parked.
void status_finish(TransferDirection direction, bool succeeded, bool all_whole);

// Decimal, with DOS character output; nothing when to_screen is on.
void show_number(uint16_t value);

}  // namespace tarnel
