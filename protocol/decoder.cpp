#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/data_coding_internal.h"
#include "protocol/printable.h"

namespace tarnel {

EncoderState decoder_state;

namespace {

// The output position and free count, kept in registers while a field is decoded: the state
// is written back before a flush, which resets it, and at the end.
class Output {
  public:
    explicit Output(EncoderState& state)
        : state_(state), next_(state.output), free_(state.bytes_left) {}
    ~Output() { store(); }

    // Writes the byte copies times, flushing a full buffer first. When a flush fails, the
    // state keeps the byte and the copies still to write.
    bool write(uint8_t byte, int copies, FlushOutput flush) {
        for (; copies > 0; --copies) {
            if (free_ <= 0) {
                store();
                const bool flushed = flush != nullptr && flush();
                next_ = state_.output;
                free_ = state_.bytes_left;
                if (!flushed) {
                    state_.repeat_byte = byte;
                    state_.repeat_count = static_cast<uint8_t>(copies);
                    return false;
                }
            }
            *next_++ = byte;
            --free_;
        }
        return true;
    }

  private:
    void store() {
        state_.output = next_;
        state_.bytes_left = static_cast<int16_t>(free_);
    }

    EncoderState& state_;
    uint8_t* next_;
    int free_;
};

// A count of 0 writes the byte once, and so does a count character outside space..tilde: a
// damaged field must not write up to 255 copies.
uint8_t copies_from_count(uint8_t c) {
    return (c <= ' ' || c > '~') ? 1 : value_from_printable(c);
}

}  // namespace

void set_decoder_output(uint8_t* buffer, int16_t size) {
    decoder_state.output = buffer;
    decoder_state.bytes_left = size;
}

// A field that ends inside a prefixed sequence ends the decoding there.
bool decode_into(EncoderState& state, const uint8_t* chars, int count, FlushOutput flush) {
    const Prefixes p = Prefixes::current(settings.receive_prefix);
    Output output(state);
    int i = 0;
    while (i < count) {
        uint8_t x = chars[i++];
        uint8_t copies = 1;
        if (p.repeat != 0 && x == p.repeat) {
            if (i + 1 >= count) {
                break;
            }
            copies = copies_from_count(chars[i++]);  // a count even when it looks like a prefix
            x = chars[i++];
        }
        uint8_t high = 0;
        if (p.eight_bit && x == p.eight_bit_prefix) {
            if (i >= count) {
                break;
            }
            high = 0x80;
            x = chars[i++];
        }
        if (x == p.control) {
            if (i >= count) {
                break;
            }
            x = chars[i++];
            high |= x & 0x80;
            const uint8_t y = x & 0x7F;
            x = p.is_prefix(y) ? y : control_flip(y);
        }
        if (!output.write(x | high, copies, flush)) {
            return false;
        }
    }
    return true;
}

bool decode_data(const uint8_t* chars, int count, FlushOutput flush) {
    return decode_into(decoder_state, chars, count, flush);
}

void start_file_decoding() {
    set_decoder_output(process.disk_transfer_buffer, record_size);
    decoder_state.repeat_count = 0;
    protocol_state.nonascii_warned = 0;
}

}  // namespace tarnel
