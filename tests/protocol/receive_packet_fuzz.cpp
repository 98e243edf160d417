// Bytes from the line, with any settings the bytes choose, into receive_packet.

#include <cstddef>
#include <cstdint>

#include "core/settings.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "tests/protocol/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnel;
    protocol_test::reset_all();
    protocol_test::machine.idle_polls_before_return = 1;
    if (size < 3) {
        return 0;
    }
    // 0 is tried as well, though it is not one of the check types 1 to 3.
    settings.block_check = data[0] % 4;
    current_port().handshake = data[1] & 1;
    current_port().local_echo = (data[1] >> 1) & 1;
    current_port().parity = (data[1] >> 2) & 1 ? parity_even : parity_none;
    settings.debug = (data[1] >> 3) & 1;
    // Half the inputs keep the usual mark, so that packets are found; the rest may use any byte,
    // even one that is also the end-of-line.
    settings.receive_start = (data[1] >> 4) & 1 ? 1 : data[2];
    protocol_test::machine.arrive(std::vector<uint8_t>(data + 3, data + size));
    // One input can hold several packets, and a bad one must not stop the next from being read.
    while (!protocol_test::machine.script.empty()) {
        if (receive_packet()) {
            // The length is tested first because it guards the index used to look for the closing
            // zero.
            if (incoming_packet.data_length >= packet_data_size ||
                incoming_packet.data[incoming_packet.data_length] != 0) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
