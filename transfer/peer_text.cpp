#include "transfer/peer_text.h"

namespace tarnel {

int peer_char_image(uint8_t c, uint8_t (&image)[peer_image_size]) {
    int length = 0;
    if (c >= 0x80 && c < 0xA0) {
        image[length++] = 'M';
        image[length++] = '-';
        c &= 0x7F;
    }
    if (c < 0x20 || c == 0x7F) {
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
