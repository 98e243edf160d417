/*
 * Sorts single bytes from the peer into those shown unchanged, A0h and above among them, and those
 * replaced by a printable image.
 */
#include "transfer/peer_text.h"

namespace tarnel {

namespace {

bool is_high_control(uint8_t c) {
    return c >= 0x80 && c < 0xA0;
}

bool is_control(uint8_t c) {
    return c < 0x20 || c == 0x7F;
}

}  // namespace

bool shows_as_itself(uint8_t c) {
    return !is_high_control(c) && !is_control(c);
}

int peer_char_image(uint8_t c, uint8_t (&image)[peer_image_size]) {
    int length = 0;
    if (is_high_control(c)) {
        image[length++] = 'M';
        image[length++] = '-';
        c &= 0x7F;
    }
    // Tests c after its high bit is gone, so 9Bh takes both branches: 1Bh, then 5Bh, giving
    // "M-^[". 7Fh gives "^?".
    if (is_control(c)) {
        image[length++] = '^';
        c ^= 0x40;
    }
    image[length++] = c;
    return length;
}

bool keeps_layout(uint8_t c) {
    return c == '\r' || c == '\n' || c == '\t' || c == '\b';
}

}  // namespace tarnel
