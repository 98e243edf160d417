/*
 * A state machine that reads console output one byte at a time and recognises a few escape
 * sequences. Bytes of a possible sequence collect in held_ while feed returns 0. A complete one
 * leaves through finish as its translation; one that stops matching leaves through give_up as it
 * came. Both empty held_ and return to ground, so state_ and held_count_ must change together. The
 * state outlasts a call, so a sequence may be split between writes.
 */
#include "platform/hp150/escape_translator.h"

#include <cstring>

namespace hp150 {

namespace {

constexpr uint8_t escape_char = 0x1B;

// Bits of a display enhancement letter (its distance from "@") and the ANSI renditions.
struct Rendition {
    int bit;
    const char* parameter;
};
// Table order is output order. Each parameter is exactly two characters, which the memcpy in
// enhancement relies on.
constexpr Rendition renditions[] = {{8, ";2"}, {4, ";4"}, {1, ";5"}, {2, ";7"}};

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

bool is_address_letter(uint8_t byte) {
    const uint8_t lower = byte | 0x20;
    return lower == 'c' || lower == 'r' || lower == 'y';
}

bool is_lower_case(uint8_t byte) {
    return byte >= 'a' && byte <= 'z';
}

// Appends value in decimal to text at length; values are below 10000.
void append_number(char* text, size_t& length, int value) {
    // The largest value is 1000, from three digits plus one, so five places are enough. Digits
    // come out lowest first and are copied back in reverse.
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) {
        text[length++] = digits[--count];
    }
}

}  // namespace

size_t EscapeTranslator::feed(uint8_t byte, uint8_t* out) {
    switch (state_) {
        case State::ground:
            return ground(byte, out);
        case State::escape:
            return escape(byte, out);
        case State::ampersand:
            return ampersand(byte, out);
        case State::enhancement:
            return enhancement(byte, out);
        case State::address:
            return address(byte, out);
    }
    return 0;
}

size_t EscapeTranslator::ground(uint8_t byte, uint8_t* out) {
    if (byte == escape_char) {
        return hold(byte, State::escape, out);
    }
    out[0] = byte;
    return 1;
}

size_t EscapeTranslator::escape(uint8_t byte, uint8_t* out) {
    switch (byte) {
        case 'H':
            return finish("\x1b[H", out);
        case 'J':
            return finish("\x1b[J", out);
        case 'K':
            return finish("\x1b[K", out);
        case '&':
            return hold(byte, State::ampersand, out);
        default:
            return give_up(byte, out);
    }
}

size_t EscapeTranslator::ampersand(uint8_t byte, uint8_t* out) {
    if (byte == 'd') {
        return hold(byte, State::enhancement, out);
    }
    if (byte == 'a') {
        number_ = 0;
        digits_ = 0;
        row_ = -1;
        column_ = -1;
        return hold(byte, State::address, out);
    }
    return give_up(byte, out);
}

// The enhancements replace one another: each starts from normal video.
size_t EscapeTranslator::enhancement(uint8_t byte, uint8_t* out) {
    if (byte < '@' || byte > 'O') {
        return give_up(byte, out);
    }
    const int bits = byte - '@';
    // F is 6, bits 4 and 2, and gives ESC [ 0 ; 4 ; 7 m. With all four bits the text takes 12
    // bytes and its NUL, within the 16.
    char text[16] = "\x1b[0";
    size_t length = std::strlen(text);
    for (const Rendition& rendition : renditions) {
        if (bits & rendition.bit) {
            std::memcpy(text + length, rendition.parameter, 2);
            length += 2;
        }
    }
    text[length++] = 'm';
    text[length] = '\0';
    return finish(text, out);
}

size_t EscapeTranslator::address(uint8_t byte, uint8_t* out) {
    // A fourth digit fails this test and the next one, so the sequence is given up; this bounds
    // number_ at 999.
    if (is_digit(byte) && digits_ < max_digits) {
        number_ = number_ * 10 + (byte - '0');
        ++digits_;
        return hold(byte, State::address, out);
    }
    if (is_address_letter(byte) && digits_ > 0) {
        return address_group_end(byte, out);
    }
    return give_up(byte, out);
}

// For 12c5Y, c stores column 12 and waits for more, then Y stores row 5 and the result is ESC [ 6
// ; 13 H. A repeated group overwrites the earlier one.
size_t EscapeTranslator::address_group_end(uint8_t letter, uint8_t* out) {
    ((letter | 0x20) == 'c' ? column_ : row_) = number_;
    number_ = 0;
    digits_ = 0;
    if (is_lower_case(letter)) {
        return hold(letter, State::address, out);
    }
    char text[16] = "\x1b[";
    size_t length = 2;
    if (row_ >= 0) {
        append_number(text, length, row_ + 1);
    }
    if (row_ >= 0 && column_ >= 0) {
        text[length++] = ';';
    }
    if (column_ >= 0) {
        append_number(text, length, column_ + 1);
    }
    text[length++] = row_ < 0 ? 'G' : column_ < 0 ? 'd' : 'H';
    text[length] = '\0';
    return finish(text, out);
}

size_t EscapeTranslator::hold(uint8_t byte, State next, uint8_t* out) {
    // This check keeps held_ from overflowing: a 17th byte releases the 16 held ones, which with
    // itself is max_output.
    if (held_count_ == max_sequence) {
        return give_up(byte, out);
    }
    held_[held_count_++] = byte;
    state_ = next;
    return 0;
}

// The count and state are cleared before ground runs, because byte may be an ESC that starts a new
// sequence at held_[0].
size_t EscapeTranslator::give_up(uint8_t byte, uint8_t* out) {
    const size_t count = held_count_;
    std::memcpy(out, held_, count);
    held_count_ = 0;
    state_ = State::ground;
    return count + ground(byte, out + count);
}

size_t EscapeTranslator::finish(const char* text, uint8_t* out) {
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    held_count_ = 0;
    state_ = State::ground;
    return length;
}

}  // namespace hp150
