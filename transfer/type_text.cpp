#include <cstring>

#include "platform/dos/dos.h"
#include "transfer/peer_text.h"
#include "transfer/receive_file.h"

namespace tarnel {

namespace {

constexpr int piece_room = 128;

// 09h stops at "$": a piece without one goes out whole, with a "$" put after it.
void display_piece(const uint8_t* text, int length) {
    char piece[piece_room + 1];
    while (length > 0) {
        const int count = length < piece_room ? length : piece_room;
        std::memcpy(piece, text, count);
        piece[count] = '$';
        dos::display_string(piece);  // 09h
        text += count;
        length -= count;
    }
}

}  // namespace

// A "$" goes out alone, as 09h would stop at it; a character that could work the terminal goes
// out as its image.
void type_text(const uint8_t* text, int length) {
    int start = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = text[i];
        uint8_t image[peer_image_size];
        const int image_length = peer_char_image(c, image);
        if (c != '$' && (image_length == 1 || keeps_layout(c))) {
            continue;
        }
        display_piece(text + start, i - start);
        start = i + 1;
        if (c == '$') {
            dos::direct_console_output('$');  // 06h
        } else {
            display_piece(image, image_length);
        }
    }
    display_piece(text + start, length - start);
}

}  // namespace tarnel
