// Anything a server may send, split into reads anywhere, through the rfc2217: line's telnet
// codec: no read or write out of bounds, never more data than bytes came; and any data sent
// through one codec comes out of another unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/com_port_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ComPortCodec codec(9600, host::Framing{});
    std::vector<uint8_t> read(data, data + size);
    // The bytes' own values choose where the reads end.
    for (size_t at = 0; at < size;) {
        const size_t count = std::min<size_t>(size - at, 1 + data[at] % 7);
        if (codec.decode(read.data() + at, count) > count) {
            std::abort();
        }
        codec.messages().clear();
        at += count;
    }

    host::ComPortCodec sender(0, host::Framing{});
    host::ComPortCodec receiver(0, host::Framing{});
    std::vector<uint8_t> wire(host::LineCodec::most_wire_bytes_per_byte * size + 1);
    const size_t length = sender.encode(data, size, wire.data());
    if (receiver.decode(wire.data(), length) != size ||
        (size > 0 && std::memcmp(wire.data(), data, size) != 0)) {
        std::abort();
    }
    return 0;
}
