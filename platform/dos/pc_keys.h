#pragma once
// What the host terminal sends for the keys an IBM PC keyboard has beyond the typewriter keys
// (the cursor and editing keys, F1 to F12; xterm, VT100/VT220 and Linux console forms, CSI and
// SS3, with xterm's modifiers), as the PC's extended keys: a 0, then the key's scan code. The
// one table is in pc_keys.cpp and listed in the README. Bytes in, an answer out; no I/O, no
// clock: the caller decides when a sequence begun has waited long enough.

#include <cstddef>
#include <cstdint>

namespace dos {

constexpr size_t max_key_sequence = 16;

enum class KeySequence : uint8_t {
    incomplete,  // a key's sequence may still follow
    key,         // a key of the table: scan_code
    unknown,     // a whole sequence that is no key of the table: it is dropped
    not_begun,   // ESC and a byte that begins no sequence: the ESC key, and that byte anew
};

struct SequenceAnswer {
    KeySequence kind;
    uint8_t scan_code = 0;
};

// bytes[0] is ESC; count is at most max_key_sequence.
SequenceAnswer read_key_sequence(const uint8_t* bytes, size_t count);

}  // namespace dos
