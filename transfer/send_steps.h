#pragma once
// The steps of the send state machine, one per state, and what they share.

#include <cstdint>

namespace tarnel {

void send_init_step();         // S
void send_file_header_step();  // F
void send_data_step();         // D
void send_end_of_file_step();  // Z
void send_break_step();        // B

// Giving up after too many tries: the message, an error packet with the text, the abort.
void give_up_sending(const char* dollar_text);

// The packet sent was acknowledged: on to the next sequence number.
void accept_acknowledgement();

// A NAK received: one more retry, shown.
void count_nak();

enum class Reply { acknowledged, send_again, abandoned };

// Waits for the answer to the F, D, Z or B just sent. An ACK of it, or a NAK of the one after
// it, is acknowledged; an older ACK or another NAK means sending it again; an error packet or
// any other type abandons the transfer.
Reply wait_for_acknowledgement();

}  // namespace tarnel
