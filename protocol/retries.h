#pragma once
// Operations the state machines share: the try limits, passing tries on, counting retries, NAKs,
// abandoning a transfer.

#include <cstdint>

namespace tarnel {

// The tries of one packet: a Send-Init, sent or waited for, and any other packet.
constexpr uint8_t send_init_tries = 16;
constexpr uint8_t packet_tries_limit = 5;

// A packet accepted or acknowledged: its tries become the previous packet's, and the next
// packet starts with none.
void pass_tries_on();

// Unless the transfer is aborting: one more retry, shown on the status screen.
void count_retry();

// An N packet with sequence_number and no data; a failed send abandons the transfer.
void send_nak();

void count_retry_and_nak();

// Closes an open transfer file without writing its buffer and without deleting it, then sets
// transfer_state to A.
void abort_transfer();

// The answer to a packet of a type the state does not expect: abort_transfer, after showing
// the text of an error packet.
void abandon_unexpected();

// A peer whose parameters were refused: the reason shown and sent in an error packet, then
// abort_transfer.
void abandon_refused_peer();

}  // namespace tarnel
