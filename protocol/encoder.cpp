#include <algorithm>

#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/data_coding_internal.h"
#include "protocol/printable.h"

namespace tarnel {

EncoderState encoder_state;
uint8_t encoded_data[encoded_data_size];

namespace {

constexpr uint8_t control_z = 26;
// One byte may emit the repeat prefix, its count, the 8-bit prefix, the control prefix and
// the character: four beyond the unit of room it was given.
constexpr int largest_overshoot = 4;

// The normal encoding of one byte; every prefix takes a unit of room.
int encode_byte(uint8_t b, const Prefixes& p, uint8_t* out, int& room) {
    int k = 0;
    if (p.eight_bit && (b & 0x80)) {
        out[k++] = p.eight_bit_prefix;
        --room;
        b &= 0x7F;
    }
    const uint8_t high = b & 0x80;
    const uint8_t y = b & 0x7F;
    if (y < 32 || y == 127) {
        out[k++] = p.control;
        --room;
        out[k++] = control_flip(y) | high;
    } else if (p.is_prefix(y)) {
        out[k++] = p.control;
        --room;
        out[k++] = y | high;
    } else {
        out[k++] = b;
    }
    return k;
}

// A refill resets the source through the shared state, so the working copy is handed over
// before it and taken back after.
bool source_has_bytes(EncoderState& work, EncoderState& shared, RefillSource refill) {
    if (work.end_of_source) {
        return false;
    }
    if (work.bytes_left > 0) {
        return true;
    }
    shared = work;
    const bool refilled = refill != nullptr && refill();
    work.input = shared.input;
    work.bytes_left = shared.bytes_left;
    return refilled && work.bytes_left > 0;
}

}  // namespace

bool eight_bit_prefixing() {
    return settings.eight_bit_prefix != 'Y' && settings.eight_bit_prefix != 'N';
}

int packet_room() {
    return std::min<int>(settings.data_capacity, encoded_data_size - 1 - largest_overshoot);
}

void set_encoder_source(const uint8_t* bytes, int16_t count) {
    encoder_state.input = bytes;
    encoder_state.bytes_left = count;
}

int encode_into(EncoderState& state, uint8_t* out, int room, RefillSource refill) {
    const Prefixes prefixes = Prefixes::current(settings.send_prefix);
    const bool ctrl_z_ends = settings.eof_ctrl_z != 0;
    // Worked on as a local copy, which the stores into out cannot touch.
    EncoderState s = state;
    int emitted = 0;
    while (room > 0) {
        --room;
        if (!source_has_bytes(s, state, refill)) {
            break;
        }
        const uint8_t b = *s.input++;
        --s.bytes_left;
        if (ctrl_z_ends && b == control_z) {
            s.end_of_source = true;
            break;
        }
        if (s.active_repeat_prefix != 0) {
            // A run is counted only inside the current source buffer (one record).
            if (s.bytes_left > 0 && s.repeat_count < longest_run && *s.input == b) {
                ++s.repeat_count;
                s.repeat_byte = b;
                ++room;
                continue;
            }
            if (s.repeat_count == 2) {
                // A pair costs less uncompressed: read both again with run counting off.
                s.input -= 2;
                s.bytes_left += 2;
                s.repeat_byte = 0;
                s.active_repeat_prefix = 0;
                ++room;
                continue;
            }
            if (s.repeat_count >= 3) {
                out[emitted++] = s.active_repeat_prefix;
                out[emitted++] = printable_from_value(s.repeat_count);
                room -= 2;
                s.repeat_count = 1;
                s.repeat_byte = 0;
            }
        }
        emitted += encode_byte(b, prefixes, out + emitted, room);
        // The first byte of a suspended pair brings the count from 2 to 1; the second
        // restores run counting.
        if (s.repeat_count == 1) {
            s.active_repeat_prefix = prefixes.repeat;
        } else {
            --s.repeat_count;
        }
    }
    state = s;
    return emitted;
}

int encode_data(RefillSource refill) {
    return encode_into(encoder_state, encoded_data, packet_room(), refill);
}

void start_file_encoding() {
    encoder_state.input = nullptr;
    encoder_state.bytes_left = 0;
    encoder_state.repeat_count = 1;
    encoder_state.repeat_byte = 0;
    encoder_state.active_repeat_prefix = repeat_prefix;
    encoder_state.end_of_source = false;
}

}  // namespace tarnel
