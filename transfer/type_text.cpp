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

// What goes out as it is: a "$" does not, as 09h would stop at it.
bool goes_out_plain(uint8_t c) {
    return c != '$' && (shows_as_itself(c) || keeps_layout(c));
}

int plain_run_length(const uint8_t* text, int length) {
    int run = 0;
    while (run < length && goes_out_plain(text[run])) {
        ++run;
    }
    return run;
}

// A "$" goes out alone; a character that could work the terminal goes out as its image.
void display_special(uint8_t c) {
    if (c == '$') {
        dos::direct_console_output('$');  // 06h
        return;
    }
    uint8_t image[peer_image_size];
    display_piece(image, peer_char_image(c, image));
}

}  // namespace

void type_text(const uint8_t* text, int length) {
    while (length > 0) {
        const int run = plain_run_length(text, length);
        display_piece(text, run);
        if (run == length) {
            return;
        }
        display_special(text[run]);
        text += run + 1;
        length -= run + 1;
    }
}

}  // namespace tarnel
