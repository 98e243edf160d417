#include <algorithm>

#include "protocol/data_coding.h"
#include "protocol/data_coding_internal.h"
#include "protocol/printable.h"
#include "protocol/repeat_prefix.h"
#include "settings/settings.h"

namespace tarnel {

EncoderState encoder_state;
uint8_t encoded_data[encoded_data_size];

namespace {

constexpr uint8_t control_z = 26;
// One byte may emit the repeat prefix, its count, the 8-bit prefix, the control prefix and
// the character: four beyond the unit of room it was given.
constexpr int largest_overshoot = 4;

struct Prefixes {
    bool eight_bit;
    uint8_t eight_bit_prefix;
    uint8_t control;
    uint8_t repeat;

    static Prefixes current() {
        return {eight_bit_prefixing(), settings.eight_bit_prefix, settings.send_prefix,
                repeat_prefix};
    }

    bool needs_quoting(uint8_t y) const {
        return y == control || (eight_bit && y == eight_bit_prefix) || (repeat != 0 && y == repeat);
    }
};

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
    } else if (p.needs_quoting(y)) {
        out[k++] = p.control;
        --room;
        out[k++] = y | high;
    } else {
        out[k++] = b;
    }
    return k;
}

bool source_has_bytes(EncoderState& state, RefillSource refill) {
    if (state.end_of_source) {
        return false;
    }
    if (state.bytes_left > 0) {
        return true;
    }
    return refill != nullptr && refill() && state.bytes_left > 0;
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
    const Prefixes prefixes = Prefixes::current();
    int emitted = 0;
    while (room > 0) {
        --room;
        if (!source_has_bytes(state, refill)) {
            break;
        }
        const uint8_t b = *state.input++;
        --state.bytes_left;
        if (settings.eof_ctrl_z && b == control_z) {
            state.end_of_source = true;
            break;
        }
        if (state.active_repeat_prefix != 0) {
            // A run is counted only inside the current source buffer (one record).
            if (state.bytes_left > 0 && state.repeat_count < longest_run && *state.input == b) {
                ++state.repeat_count;
                state.repeat_byte = b;
                ++room;
                continue;
            }
            if (state.repeat_count == 2) {
                // A pair costs less uncompressed: read both again with run counting off.
                state.input -= 2;
                state.bytes_left += 2;
                state.repeat_byte = 0;
                state.active_repeat_prefix = 0;
                ++room;
                continue;
            }
            if (state.repeat_count >= 3) {
                out[emitted++] = state.active_repeat_prefix;
                out[emitted++] = printable_from_value(state.repeat_count);
                room -= 2;
                state.repeat_count = 1;
                state.repeat_byte = 0;
            }
        }
        emitted += encode_byte(b, prefixes, out + emitted, room);
        // The first byte of a suspended pair brings the count from 2 to 1; the second
        // restores run counting.
        if (state.repeat_count == 1) {
            state.active_repeat_prefix = repeat_prefix;
        } else {
            --state.repeat_count;
        }
    }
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
