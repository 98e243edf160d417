#pragma once
// GET's request once its names are read: the "R" packet and the hand-over of the server's
// Send-Init to the receive machine.

#include <cstdint>

#include "parser/parser.h"

namespace tarnel {

// The remote file specification as typed, with room for a NUL after it.
struct GetRequest {
    uint8_t text[command_line_size + 1] = {};
    uint8_t length = 0;
};

extern GetRequest get_request;

// Asks the server for the files of get_request and receives them.
void request_files();

}  // namespace tarnel
