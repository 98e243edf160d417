#pragma once
// The files being received: legal MS-DOS names from file headers, renaming on a collision,
// records from the decoder, exact lengths, and the printer and screen destinations.

#include <cstdint>

namespace tarnel {

// A header character as it may stand in a name on the running MS-DOS version, or "X" (which
// also sets the parser's name_given, so that the header and the stored name are both shown).
uint8_t legal_name_character(uint8_t c);

// Turns the decoded header text in the packet data area into the control block's name (or
// keeps the name the user gave), resolves a collision and creates the file. On a failure the
// message is shown and an error packet sent.
bool create_output_file();

// The decoder's flush: one 128-byte record to the file, or the buffer to the screen.
bool write_output_record();

// The buffer as the file's last record (with a Control-Z when asked for), the file size
// lowered to its last byte.
bool write_last_record();

// Writes what is left in the buffer, gives the file its exact length and closes it, so that it
// takes its name (replacing an old file only now); a form feed follows on the printer.
bool finish_output_file();

// Ends the output file of a file that did not arrive whole, whatever ended it: with INCOMPLETE
// DISCARD it is removed; with KEEP what reached the disk stays (after the buffer, when
// write_buffer says so) under its name, or under a new one when it was to replace a file, and
// an old file of its name stays as it was either way. The status screen says which.
bool end_incomplete_output(bool write_buffer);

// The name being received on the status screen: drive, the header text when the stored name
// differs from it, and the stored name.
void show_file_name();

// Every byte of a counted text from the other side on the screen, "$" included; control
// characters other than CR, LF, tab and backspace, and 80h to 9Fh, as their images.
void type_text(const uint8_t* text, int length);

}  // namespace tarnel
