#pragma once
// Console output through a translator: each byte the program writes becomes what the host
// terminal gets for it (the Rainbow's screen model, the HP-150's escapes).

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"

namespace host {

// The translator's feed(byte, out) puts at most Translator::max_output bytes at out and returns
// how many. Translated bytes go to the terminal in chunks, not one write per byte.
template <class Translator>
void write_translated(Console& terminal, Translator& translator, const uint8_t* data,
                      size_t count) {
    constexpr size_t chunk_size = 256;
    uint8_t chunk[chunk_size + Translator::max_output];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        length += translator.feed(data[i], chunk + length);
        if (length >= chunk_size) {
            terminal.write(chunk, length);
            length = 0;
        }
    }
    if (length > 0) {
        terminal.write(chunk, length);
    }
}

}  // namespace host
