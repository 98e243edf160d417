#include <cstring>

#include "platform/dos/dos.h"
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

void type_text(const uint8_t* text, int length) {
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '$') {
            display_piece(text + start, i - start);
            dos::direct_console_output('$');  // 06h
            start = i + 1;
        }
    }
    display_piece(text + start, length - start);
}

}  // namespace tarnel
