#pragma once
// The requests this program sends to a server as its client, and what they share: the end of
// a request loop and one try of a request.

#include <cstdint>

namespace tarnel {

// FINISH ("F") and LOGOUT ("L"): one generic request, acknowledged or not.
bool generic_transaction(uint8_t letter);

// The "I" exchange before GET and REMOTE. A server that answers it with an error still gets the
// request, with the parameters as they are.
bool exchange_parameters();

// transfer_state A: Control-C or Control-E ended the request.
bool request_aborted();

// A request loop ends: the port and the block check as they were.
void end_request();

// ended: Control-C or Control-E ended the request, and end_request has run. given_up: the tries
// are used up or the send failed; the caller gives up.
enum class RequestTry { ended, given_up, no_answer, answered };

// One try of a request loop that allows limit tries (counted in packet_tries), with sequence
// number 0: the first length bytes of request encoded as its data field, sent as type with the
// one-character checksum, then one answer waited for. The block check put aside is in use again
// afterwards. A secret request stays off the debug display.
RequestTry try_request(uint8_t limit, uint8_t type, const uint8_t* request, int length,
                       bool secret = false);

// The text of the error packet just received on a new line, as it arrived.
void show_error_answer();

}  // namespace tarnel
