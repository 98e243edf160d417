#pragma once
// The receive state machine: the Send-Init answered, then file headers, data and ends of file
// until the break. Every entry returns success; the outcome is shown on the status screen.

namespace tarnel {

// The whole reception: status screen, counters, port, the wait for the Send-Init.
bool receive_files();

// The same without setting up the screen (GET has drawn its own). With init_received set, the
// packet already in hand is taken as the answer that opens the reception.
bool receive_files_prepared();

// The loop alone, from the transfer_state the caller set (F after a server answered the
// Send-Init itself); the caller has set the counters, sequence_number and the port.
bool receive_loop();

// Handles a packet the caller already received (an S as the Send-Init, an F or X already
// decoded as a file header), then runs the loop.
bool receive_with_packet_in_hand();

}  // namespace tarnel
