#pragma once
// Encoding of the data field with the control, 8-bit and repeat-count prefixes, and decoding
// back. Both sides keep their state between calls, so runs and records may span packets.

#include <cstdint>

#include "protocol/packet.h"

namespace tarnel {

constexpr int encoded_data_size = 96;
constexpr int record_size = 128;
constexpr uint8_t longest_run = 94;

struct EncoderState {
    const uint8_t* input = nullptr;  // encoder: next byte of the source buffer
    int16_t bytes_left = 0;          // encoder: unread bytes; decoder: free bytes of the output
    uint8_t* output = nullptr;       // decoder: next free byte of the output buffer
    uint8_t repeat_count = 1;        // encoder: length of the run counted; decoder: copies to write
    uint8_t repeat_byte = 0;
    uint8_t active_repeat_prefix = 0;  // encoder: 0 while a pair is sent uncompressed
    bool end_of_source = false;        // encoder: a Control-Z ended the source (eof_ctrl_z)
};

extern EncoderState encoder_state;
extern EncoderState decoder_state;

// Output of encode_data: the data of the D packet being sent, kept for its retries.
extern uint8_t encoded_data[encoded_data_size];

// Makes more source bytes available with set_encoder_source, or returns false at the end.
using RefillSource = bool (*)();
// Empties the decoder's output buffer with set_decoder_output, or returns false.
using FlushOutput = bool (*)();

void set_encoder_source(const uint8_t* bytes, int16_t count);
void set_decoder_output(uint8_t* buffer, int16_t size);

// 8-bit prefixing is in force when eight_bit_prefix is neither "Y" nor "N".
bool eight_bit_prefixing();

// Fills encoded_data for one packet (room: data_capacity). Returns the number of characters,
// or 0 when not one byte was left in the source.
int encode_data(RefillSource refill);

// Decodes count characters of a received field into the decoder's output. Fails when a
// flush fails.
bool decode_data(const uint8_t* chars, int count, FlushOutput flush);

// Encodes the first count bytes of the data area (a name, a one-letter answer) in place, as
// much as one packet's room holds, and sets outgoing_packet's data length (0, and the area
// untouched, when count is 0). Leaves the file encoder alone.
void encode_in_place(int count);

// Decodes incoming_packet's data in place, at most holding_buffer_size bytes, NUL after them.
// Leaves the file decoder alone.
void decode_in_place();

// decode_in_place for any packet but an error packet, whose text travels unencoded.
void decode_unless_error();

// Before each file sent: run counting from scratch, active prefix from repeat_prefix, the
// source empty (the first encode_data refills).
void start_file_encoding();

// Before each file received: output to the disk transfer buffer, 128 bytes free; also clears
// nonascii_warned.
void start_file_decoding();

}  // namespace tarnel
