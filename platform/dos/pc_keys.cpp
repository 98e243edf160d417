#include "platform/dos/pc_keys.h"

namespace dos {

namespace {

// One key by the sequences that send it (0 where it has none of a form), and its scan codes
// plain and with each modifier; a shift code of 0 is the plain one (Shift does not change a
// cursor key's code on the PC).
struct PcKey {
    uint8_t letter;        // the X of ESC [ X, ESC [ 1 ; m X, ESC O X and ESC O m X
    uint8_t number;        // the n of ESC [ n ~ and ESC [ n ; m ~
    uint8_t linux_letter;  // the X of ESC [ [ X
    uint8_t plain;
    uint8_t shift;
    uint8_t ctrl;
    uint8_t alt;
};

// THE key table: the PC/AT codes, and the enhanced keyboard's for Ctrl and Alt on the cursor
// keys and for F11 and F12.
constexpr PcKey pc_keys[] = {
    {'A', 0, 0, 72, 0, 141, 152},     // Up
    {'B', 0, 0, 80, 0, 145, 160},     // Down
    {'C', 0, 0, 77, 0, 116, 157},     // Right
    {'D', 0, 0, 75, 0, 115, 155},     // Left
    {'H', 1, 0, 71, 0, 119, 151},     // Home
    {0, 7, 0, 71, 0, 119, 151},       // Home (rxvt)
    {'F', 4, 0, 79, 0, 117, 159},     // End
    {0, 8, 0, 79, 0, 117, 159},       // End (rxvt)
    {0, 2, 0, 82, 0, 146, 162},       // Insert
    {0, 3, 0, 83, 0, 147, 163},       // Delete
    {0, 5, 0, 73, 0, 132, 153},       // Page Up
    {0, 6, 0, 81, 0, 118, 161},       // Page Down
    {'P', 11, 'A', 59, 84, 94, 104},  // F1 (the VT100's PF1)
    {'Q', 12, 'B', 60, 85, 95, 105},  // F2
    {'R', 13, 'C', 61, 86, 96, 106},  // F3
    {'S', 14, 'D', 62, 87, 97, 107},  // F4
    {0, 15, 'E', 63, 88, 98, 108},    // F5
    {0, 17, 0, 64, 89, 99, 109},      // F6
    {0, 18, 0, 65, 90, 100, 110},     // F7
    {0, 19, 0, 66, 91, 101, 111},     // F8
    {0, 20, 0, 67, 92, 102, 112},     // F9
    {0, 21, 0, 68, 93, 103, 113},     // F10
    {0, 23, 0, 133, 135, 137, 139},   // F11
    {0, 24, 0, 134, 136, 138, 140},   // F12
};

enum class Form : uint8_t { letter, number, linux_letter };

// xterm numbers its modifiers 1 + (Shift 1, Alt 2, Ctrl 4); Ctrl wins over Alt, Alt over
// Shift.
uint8_t scan_code_of(const PcKey& key, unsigned xterm_modifier) {
    const unsigned bits = xterm_modifier > 0 ? xterm_modifier - 1 : 0;
    if ((bits & 4) != 0) {
        return key.ctrl;
    }
    if ((bits & 2) != 0) {
        return key.alt;
    }
    if ((bits & 1) != 0 && key.shift != 0) {
        return key.shift;
    }
    return key.plain;
}

SequenceAnswer look_up(Form form, unsigned sent, unsigned modifier) {
    for (const PcKey& key : pc_keys) {
        const uint8_t field = form == Form::letter   ? key.letter
                              : form == Form::number ? key.number
                                                     : key.linux_letter;
        if (field != 0 && field == sent) {
            return {KeySequence::key, scan_code_of(key, modifier)};
        }
    }
    return {KeySequence::unknown};
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool is_final(uint8_t c) {
    return c >= 0x40 && c <= 0x7E;
}

// After ESC [ [ (the Linux console's F1 to F5).
SequenceAnswer linux_function(const uint8_t* rest, size_t count) {
    if (count == 0) {
        return {KeySequence::incomplete};
    }
    return look_up(Form::linux_letter, rest[0], 0);
}

// After ESC [: parameters (digits and ";"), then the final byte.
SequenceAnswer control_sequence(const uint8_t* rest, size_t count) {
    if (count > 0 && rest[0] == '[') {
        return linux_function(rest + 1, count - 1);
    }
    unsigned fields[2] = {0, 0};
    unsigned field = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = rest[i];
        if (is_digit(c)) {
            if (field < 2) {
                fields[field] = (fields[field] * 10 + (c - '0')) % 1000;
            }
        } else if (c == ';') {
            ++field;
        } else if (is_final(c)) {
            return c == '~' ? look_up(Form::number, fields[0], fields[1])
                            : look_up(Form::letter, c, fields[1]);
        } else {
            return {KeySequence::unknown};
        }
    }
    return {count + 2 < max_key_sequence ? KeySequence::incomplete : KeySequence::unknown};
}

// After ESC O: a modifier digit (older xterms), then the letter.
SequenceAnswer single_shift(const uint8_t* rest, size_t count) {
    unsigned modifier = 0;
    size_t i = 0;
    if (count > 0 && is_digit(rest[0])) {
        modifier = rest[0] - '0';
        i = 1;
    }
    if (i == count) {
        return {KeySequence::incomplete};
    }
    return is_final(rest[i]) ? look_up(Form::letter, rest[i], modifier)
                             : SequenceAnswer{KeySequence::unknown};
}

}  // namespace

SequenceAnswer read_key_sequence(const uint8_t* bytes, size_t count) {
    if (count < 2) {
        return {KeySequence::incomplete};
    }
    if (bytes[1] == '[') {
        return control_sequence(bytes + 2, count - 2);
    }
    if (bytes[1] == 'O') {
        return single_shift(bytes + 2, count - 2);
    }
    return {KeySequence::not_begun};
}

}  // namespace dos
