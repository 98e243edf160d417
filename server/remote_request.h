#pragma once
// A REMOTE command's request: its data field as built from the command line (and, for CWD, the
// password), sent to the server, and the answer shown or handed to the receive machine.

#include <cstdint>

#include "parser/parser.h"

namespace tarnel {

// The letter, the length character and the text, then the password's length character and
// the password.
constexpr int remote_request_size = 3 + 2 * command_line_size;

struct RemoteRequest {
    uint8_t data[remote_request_size] = {};
    int length = 0;
    bool holds_password = false;
};

extern RemoteRequest remote_request;

// The generic command letter, or host_command for REMOTE HOST (a "C" packet of the text alone).
constexpr uint8_t host_command = 0;

// Builds the data field of letter with n characters of text.
void build_remote_request(uint8_t letter, const uint8_t* text, uint8_t n);

// Adds the password of REMOTE CWD when one was typed; false after Control-C.
bool add_password();

// Sends the request (type "G", or "C" for REMOTE HOST) and deals with the answer. The request
// buffer is wiped afterwards.
void run_remote_request(uint8_t packet_type);

// Reads a password from the keyboard without showing it, into room bytes at into; its length,
// or -1 after Control-C.
int read_password(uint8_t* into, int room);

}  // namespace tarnel
