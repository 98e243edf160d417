#pragma once
// The transfer status screen. It draws only through the system layer and DOS console output,
// so a build without cursor addressing turns the same calls into a running log.

#include <cstdint>

namespace tarnel {

// Texts of the state field; the direction words go with status_show_state.
extern const char status_sending[];    // "Sending$"
extern const char status_receiving[];  // "Receiving$"
extern const char status_completed[];  // "Completed$"
extern const char status_interrupted[];
extern const char status_failed[];

void status_screen_init();
void status_show_file_name(const char* dollar_text);
void status_show_kbytes();
void status_show_percent();
void status_show_state(const char* direction);  // status_sending or status_receiving
void status_show_result(const char* result);    // status_completed, _interrupted or _failed
void status_show_packets();
void status_show_retries();
void status_show_error(const char* dollar_text);
// Aborts the transfer and shows the text of the error packet just received, as it stands in
// incoming_packet.
void status_show_peer_error();
void status_show_warning(const char* dollar_text);
void status_show_nonascii_warning();
void status_show_interrupt_notice();
void status_clear_warning();
void status_debug_send_line();
void status_debug_receive_line();
void status_park_cursor();

enum class TransferDirection { sending, receiving };
// After sys_port_restore: the result (Completed or Interrupted for a successful end, by
// interrupt_flag; Failed otherwise), the bell, the key line removed, the cursor parked.
void status_finish(TransferDirection direction, bool succeeded);

// Decimal, with DOS character output; nothing when to_screen is on.
void show_number(uint16_t value);

}  // namespace tarnel
