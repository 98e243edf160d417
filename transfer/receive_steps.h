#pragma once
// The steps of the receive state machine, one per state, and the packets of a step that
// receive_with_packet_in_hand also hands over directly.

namespace tarnel {

void receive_init_step();         // R
void receive_file_header_step();  // F
void receive_data_step();         // D

// The Send-Init (or what came instead) answered: the parameters settled and acknowledged.
void take_send_init();
// A file header, text header or break expected in state F (or what came instead).
void take_file_header();

// Acknowledges the packet just received, with the first length bytes of the data area
// (encoded) as its data; a failed send abandons the transfer.
void acknowledge(int length);

// Giving up: the text on the error line and in an error packet, then the abort.
void give_up_receiving(const char* dollar_text);

// The packet expected arrived: expect the next number, count it.
void move_on();

// The packet just received carries the number before the one expected: the peer missed our
// acknowledgement of it.
bool repeats_previous();

// Too many repeats of the previous packet give up with the text; otherwise the repeat is
// acknowledged again (counting a retry) or, with any other number, answered by a NAK.
void answer_repeat(int limit, const char* dollar_text);

}  // namespace tarnel
