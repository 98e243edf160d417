// Any parameter field into apply_peer_init, then what the settled values drive: the data
// capacity and a packet of encoded data, which must stay inside its buffer and the length
// the peer asked for.

#include <cstddef>
#include <cstdint>

#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/send_init.h"
#include "tests/protocol/test_machine.h"

namespace {

const uint8_t* fuzz_source = nullptr;
int fuzz_source_length = 0;

bool refill_once() {
    if (fuzz_source == nullptr) {
        return false;
    }
    tarnel::set_encoder_source(fuzz_source, static_cast<int16_t>(fuzz_source_length));
    fuzz_source = nullptr;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnel;
    protocol_test::reset_all();
    const int length = static_cast<int>(size < 40 ? size : 40);
    // A refused peer settles nothing.
    if (!apply_peer_init(data, length) && settings.send_packet_length != 80) {
        __builtin_trap();
    }
    if (settings.send_packet_length < 20 || settings.send_packet_length > 94 ||
        settings.block_check < 1 || settings.block_check > 3) {
        __builtin_trap();
    }
    compute_data_capacity();
    fuzz_source = data;
    fuzz_source_length = static_cast<int>(size < 128 ? size : 128);
    start_file_encoding();
    const int encoded = encode_data(refill_once);
    if (encoded > settings.send_packet_length - 5 - settings.block_check) {
        __builtin_trap();
    }
    uint8_t fields[send_init_length];
    build_send_init(fields);
    return 0;
}
