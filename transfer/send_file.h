#pragma once
// The files being sent: the wildcard search through the control block, 128-byte records for
// the encoder, and the name announced in the file header.

#include <cstdint>

#include "parser/parser.h"

namespace tarnel {

// The name typed after a SEND file specification, to use on the target system.
struct SendTarget {
    uint8_t text[command_line_size] = {};
    uint8_t length = 0;
    bool given = false;
};

extern SendTarget send_target;

// Search first (11h) with the control block as parsed; with wildcards, the search block is
// kept and the found name copied in. False when nothing matches.
bool find_first_file();

// Opens the control block's file (0Fh) afresh and starts its progress on the status screen.
void open_send_file();

// The next record into the disk transfer buffer as the encoder's source; false when no byte is
// left. The size at the open decides how many bytes count, or the end of a file that shrank.
bool read_file_record();

// Fills encoded_data for the next D packet; its length, or 0 at the end of the file.
int next_packet_data();

// The next match of a wildcard SEND, opened; false when there is none (or Control-Z cancelled
// the batch).
bool open_next_file();

// Builds the name of the F packet in the packet data area, shows it, applies the target name
// and encodes it; returns the encoded length.
int file_header_name();

}  // namespace tarnel
