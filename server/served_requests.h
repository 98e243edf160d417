#pragma once
// What the server does with each request packet it serves. Each answers the packet in
// incoming_packet.

namespace tarnel {

// "S": the client sends files; they are received here.
void serve_send_init();
// "R": the client asks for files; they are sent from here.
void serve_file_request();
// "G": false when the client ended server mode (finish or logout).
bool serve_generic_command();
// "I": the parameter exchange before a request.
void serve_parameters();

// Names the files of an "R" request in the transfer's control block; false when the drive it
// names is none.
bool parse_requested_files();

}  // namespace tarnel
