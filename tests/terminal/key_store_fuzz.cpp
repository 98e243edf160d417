// Random definitions against the key store and random descriptions against their rendering:
// the buffer and tables stay within their limits and every definition within the buffer.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terminal/key_definitions.h"
#include "tests/support/fake_pc.h"

namespace {

using tarnel::key_store;

void check_store() {
    if (key_store.key_count > tarnel::key_table_size ||
        key_store.next_free + key_store.free_count != tarnel::definition_buffer_size) {
        std::abort();
    }
    for (int i = 0; i < key_store.key_count; ++i) {
        const uint8_t* definition = key_store.key_definitions[i];
        const size_t start = static_cast<size_t>(definition - key_store.buffer);
        if (start >= key_store.next_free || start + 1 + definition[0] > key_store.next_free) {
            std::abort();
        }
    }
}

}  // namespace

// Each record: a key code byte, a length byte, then that many bytes of typed text. What is
// left at the end is rendered as a key description.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakePc pc;  // one machine for the whole run; its drive goes at the exit
    pc.run([&] {
        tarnel::reset_key_definitions();
        size_t at = 0;
        while (at + 2 <= size) {
            const uint16_t code = data[at];
            const size_t length = data[at + 1] % 129;  // a command line holds at most 128
            at += 2;
            if (length > size - at) {
                break;
            }
            tarnel::store_definition(code, data + at, length);
            check_store();
            at += length;
        }
        tarnel::show_key_description(data + at, size - at);
    });
    pc.take_screen();
    return 0;
}
