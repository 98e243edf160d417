// Any data field, under any prefixes, into decode_data and decode_in_place.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "tests/protocol/test_machine.h"

namespace {

// How many more times flush will accept a full buffer; set afresh for each input, as a refused
// call still decrements it.
int flushes_left = 0;

// Stands in for writing a full record: it hands the decoder the same buffer again, with its whole
// record_size free, until the count is spent and it reports failure.
bool flush() {
    if (flushes_left-- <= 0) {
        return false;
    }
    tarnel::set_decoder_output(tarnel::process.disk_transfer_buffer, tarnel::record_size);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnel;
    protocol_test::reset_all();
    if (size < 4) {
        return 0;
    }
    settings.eight_bit_prefix = data[0];
    repeat_prefix = data[1];
    settings.receive_prefix = data[2];
    // Gives 0 to 3, so the refusal comes at the first to the fourth flush.
    flushes_left = data[3] % 4;
    const uint8_t* field = data + 4;
    const int count = static_cast<int>(size - 4);
    start_file_decoding();
    decode_data(field, count, flush);
    if (decoder_state.bytes_left < 0 || decoder_state.bytes_left > record_size) {
        __builtin_trap();
    }
    // Leaves at least one byte of the packet's own buffer unfilled, since decode_in_place works
    // there and not on the input.
    const int in_place = count < packet_data_size - 1 ? count : packet_data_size - 1;
    std::memcpy(packet_data, field, in_place);
    incoming_packet.data_length = static_cast<uint16_t>(in_place);
    decode_in_place();
    if (incoming_packet.data_length > holding_buffer_size) {
        __builtin_trap();
    }
    return 0;
}
