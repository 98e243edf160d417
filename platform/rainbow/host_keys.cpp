#include "platform/rainbow/host_keys.h"

#include "platform/rainbow/key_codes.h"

namespace rainbow {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint16_t no_key = 0xFFFF;

// Host modifiers as xterm numbers them (1 + Shift 1, Alt 2, Ctrl 4), reduced to what the
// table tells apart.
enum Modifier : uint8_t { plain, shift, ctrl, ctrl_shift, other };

Modifier modifier_of(uint16_t xterm_number) {
    switch (xterm_number) {
        case 0:
        case 1:
            return plain;
        case 2:
            return shift;
        case 5:
            return ctrl;
        case 6:
            return ctrl_shift;
        default:
            return other;
    }
}

constexpr uint16_t as_modified = 0;  // the plain code with the modifier bit 400h

// One host key, by the sequences that send it (0 where it has none of a form), and what it
// gives plain and with each modifier the table tells apart. The Linux console's form carries
// no modifier.
struct HostKey {
    uint8_t letter;        // the X of ESC [ X, ESC [ 1 ; m X and ESC O X
    uint8_t number;        // the n of ESC [ n ~ and ESC [ n ; m ~
    uint8_t linux_letter;  // the X of ESC [ [ X
    uint16_t code;
    char numeric = 0;  // the keypad's character for MS-DOS, or 0
    uint16_t shift = as_modified;
    uint16_t ctrl = as_modified;
    uint16_t ctrl_shift = as_modified;
};

// THE key table. Any other host modifier (Alt, Shift on a cursor key, ...) gives the plain
// code with the modifier bit 400h.
constexpr HostKey host_keys[] = {
    // Cursor keys.
    {'A', 0, 0, key::up},
    {'B', 0, 0, key::down},
    {'C', 0, 0, key::right},
    {'D', 0, 0, key::left},
    // F1 to F4 are the VT100 PF keys (they send the same sequences). Shift adds ten: Shift+F1
    // is F11 ... Shift+F10 is F20 (F15 Help and F16 Do have no code). Ctrl reaches the
    // Rainbow's own F2 (Print Screen) and F4; Ctrl+Shift their modified form.
    {'P', 11, 'A', key::pf1, 0, key::f11},
    {'Q', 12, 'B', key::pf2, 0, key::f12, key::print_screen, key::print_screen | modified_key},
    {'R', 13, 'C', key::pf3, 0, key::f13},
    {'S', 14, 'D', key::pf4, 0, key::f14, key::f4, key::f4 | modified_key},
    // F5 to F12, and the VT220 numbers of F13 to F20.
    {0, 15, 'E', key::f5_break, 0, no_key},
    {0, 17, 0, key::f6, 0, no_key},
    {0, 18, 0, key::f7, 0, key::f17},
    {0, 19, 0, key::f8, 0, key::f18},
    {0, 20, 0, key::f9, 0, key::f19},
    {0, 21, 0, key::f10, 0, key::f20},
    {0, 23, 0, key::f11},
    {0, 24, 0, key::f12},
    {0, 25, 0, key::f13},
    {0, 26, 0, key::f14},
    {0, 31, 0, key::f17},
    {0, 32, 0, key::f18},
    {0, 33, 0, key::f19},
    {0, 34, 0, key::f20},
    // The editing keys sit where the Rainbow's editing keypad has them.
    {'H', 1, 0, key::find},
    {0, 7, 0, key::find},
    {0, 2, 0, key::insert_here},
    {0, 3, 0, key::remove},
    {'F', 4, 0, key::select},
    {0, 8, 0, key::select},
    {0, 5, 0, key::prev_screen},
    {0, 6, 0, key::next_screen},
    // The keypad in application mode.
    {'p', 0, 0, key::keypad_0, '0'},
    {'q', 0, 0, key::keypad_1, '1'},
    {'r', 0, 0, key::keypad_2, '2'},
    {'s', 0, 0, key::keypad_3, '3'},
    {'t', 0, 0, key::keypad_4, '4'},
    {'u', 0, 0, key::keypad_5, '5'},
    {'E', 0, 0, key::keypad_5, '5'},
    {'v', 0, 0, key::keypad_6, '6'},
    {'w', 0, 0, key::keypad_7, '7'},
    {'x', 0, 0, key::keypad_8, '8'},
    {'y', 0, 0, key::keypad_9, '9'},
    {'m', 0, 0, key::keypad_minus, '-'},
    {'l', 0, 0, key::keypad_comma, ','},
    {'n', 0, 0, key::keypad_period, '.'},
    {'M', 0, 0, key::keypad_enter, '\r'},
    // Keypad keys the Rainbow lacks send their characters.
    {'j', 0, 0, '*', '*'},
    {'k', 0, 0, '+', '+'},
    {'o', 0, 0, '/', '/'},
    {'X', 0, 0, '=', '='},
};

// Forms: 'L' a letter final (ESC [ 1 ; m X or ESC O X), '~' a numbered key (ESC [ n ; m ~),
// 'C' the Linux console's ESC [ [ X.
const HostKey* find_key(char form, uint8_t final) {
    for (const HostKey& key : host_keys) {
        const uint8_t sent = form == 'L' ? key.letter : form == '~' ? key.number : key.linux_letter;
        if (sent != 0 && sent == final) {
            return &key;
        }
    }
    return nullptr;
}

uint16_t code_of(const HostKey& key, Modifier modifier) {
    uint16_t code = as_modified;
    switch (modifier) {
        case plain:
            return key.code;
        case shift:
            code = key.shift;
            break;
        case ctrl:
            code = key.ctrl;
            break;
        case ctrl_shift:
            code = key.ctrl_shift;
            break;
        case other:
            break;
    }
    return code != as_modified ? code : static_cast<uint16_t>(key.code | modified_key);
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

RainbowKey plain_key(uint8_t c) {
    RainbowKey key;
    key.code = c;
    key.text[0] = c;
    key.length = 1;
    return key;
}

const HostKeyParser::Step HostKeyParser::steps[] = {
    &HostKeyParser::on_ground, &HostKeyParser::on_escape,         &HostKeyParser::on_csi,
    &HostKeyParser::on_ss3,    &HostKeyParser::on_linux_function,
};

void HostKeyParser::feed(uint8_t c, KeyOut& out) {
    (this->*steps[state_])(c, out);
}

void HostKeyParser::flush(KeyOut& out) {
    const uint8_t length = length_;
    uint8_t sequence[max_key_text];
    for (uint8_t i = 0; i < length; ++i) {
        sequence[i] = sequence_[i];
    }
    restart();
    for (uint8_t i = 0; i < length; ++i) {
        out.key(plain_key(sequence[i]));
    }
}

void HostKeyParser::keep(uint8_t c) {
    if (length_ < max_key_text) {
        sequence_[length_++] = c;
    }
}

void HostKeyParser::on_ground(uint8_t c, KeyOut& out) {
    if (c != esc) {
        out.key(plain_key(c));
        return;
    }
    restart();
    keep(c);
    state_ = escape;
}

void HostKeyParser::on_escape(uint8_t c, KeyOut& out) {
    if (c == '[' || c == 'O') {
        keep(c);
        state_ = c == '[' ? csi : ss3;
        return;
    }
    // ESC followed by anything else is the ESC key and then that key (Alt sends it so).
    restart();
    out.key(plain_key(esc));
    on_ground(c, out);
}

void HostKeyParser::on_csi(uint8_t c, KeyOut& out) {
    if (c == '[' && length_ == 2) {
        keep(c);
        state_ = linux_function;
        return;
    }
    if (is_digit(c) || c == ';') {
        keep(c);
        if (c == ';') {
            ++fields_;
        } else if (fields_ <= 1) {
            uint16_t& field = fields_ == 0 ? number_ : modifier_;
            field = static_cast<uint16_t>(field * 10 + (c - '0')) % 1000;
        }
        return;
    }
    keep(c);
    if (c >= 0x40 && c <= 0x7E) {
        finish(c == '~' ? '~' : 'L', c == '~' ? static_cast<uint8_t>(number_) : c, out);
        return;
    }
    restart();  // not a key sequence: dropped
}

void HostKeyParser::on_ss3(uint8_t c, KeyOut& out) {
    keep(c);
    if (is_digit(c)) {
        modifier_ = static_cast<uint16_t>(c - '0');
        return;
    }
    if (c >= 0x40 && c <= 0x7E) {
        finish('L', c, out);
        return;
    }
    restart();
}

void HostKeyParser::on_linux_function(uint8_t c, KeyOut& out) {
    keep(c);
    finish('C', c, out);
}

void HostKeyParser::finish(char form, uint8_t final, KeyOut& out) {
    const HostKey* host_key = find_key(form, final);
    const uint16_t code = host_key != nullptr ? code_of(*host_key, modifier_of(modifier_)) : no_key;
    if (code != no_key) {
        RainbowKey key;
        key.code = code;
        if (host_key->numeric != 0) {
            key.text[0] = static_cast<uint8_t>(host_key->numeric);
            key.length = 1;
        } else {
            for (uint8_t i = 0; i < length_; ++i) {
                key.text[i] = sequence_[i];
            }
            key.length = length_;
        }
        out.key(key);
    }
    restart();
}

}  // namespace rainbow
