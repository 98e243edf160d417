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

// Forms: 'L' a letter final (ESC [ 1 ; m X or ESC O X), '~' a numbered key (ESC [ n ; m ~),
// 'C' the Linux console's ESC [ [ X.
struct HostKeyEntry {
    char form;
    uint8_t key;  // the letter, or the number before "~"
    Modifier modifier;
    uint16_t code;
    char numeric;  // the keypad's character for MS-DOS, or 0
};

// THE key table. A modified host key without a row of its own gives the code of its plain
// row with the modifier bit 400h.
constexpr HostKeyEntry host_keys[] = {
    // Cursor keys.
    {'L', 'A', plain, key::up, 0},
    {'L', 'B', plain, key::down, 0},
    {'L', 'C', plain, key::right, 0},
    {'L', 'D', plain, key::left, 0},
    // F1 to F4 are the VT100 PF keys (they send the same sequences).
    {'L', 'P', plain, key::pf1, 0},
    {'L', 'Q', plain, key::pf2, 0},
    {'L', 'R', plain, key::pf3, 0},
    {'L', 'S', plain, key::pf4, 0},
    {'~', 11, plain, key::pf1, 0},
    {'~', 12, plain, key::pf2, 0},
    {'~', 13, plain, key::pf3, 0},
    {'~', 14, plain, key::pf4, 0},
    {'C', 'A', plain, key::pf1, 0},
    {'C', 'B', plain, key::pf2, 0},
    {'C', 'C', plain, key::pf3, 0},
    {'C', 'D', plain, key::pf4, 0},
    // Shift adds ten: Shift+F1 is F11 ... Shift+F10 is F20 (F15 Help and F16 Do have no code).
    {'L', 'P', shift, key::f11, 0},
    {'L', 'Q', shift, key::f12, 0},
    {'L', 'R', shift, key::f13, 0},
    {'L', 'S', shift, key::f14, 0},
    {'~', 11, shift, key::f11, 0},
    {'~', 12, shift, key::f12, 0},
    {'~', 13, shift, key::f13, 0},
    {'~', 14, shift, key::f14, 0},
    {'~', 15, shift, no_key, 0},
    {'~', 17, shift, no_key, 0},
    {'~', 18, shift, key::f17, 0},
    {'~', 19, shift, key::f18, 0},
    {'~', 20, shift, key::f19, 0},
    {'~', 21, shift, key::f20, 0},
    // Ctrl reaches the Rainbow's own F2 (Print Screen) and F4; Ctrl+Shift their modified form.
    {'L', 'Q', ctrl, key::print_screen, 0},
    {'L', 'S', ctrl, key::f4, 0},
    {'L', 'Q', ctrl_shift, key::print_screen | modified_key, 0},
    {'L', 'S', ctrl_shift, key::f4 | modified_key, 0},
    {'~', 12, ctrl, key::print_screen, 0},
    {'~', 14, ctrl, key::f4, 0},
    {'~', 12, ctrl_shift, key::print_screen | modified_key, 0},
    {'~', 14, ctrl_shift, key::f4 | modified_key, 0},
    // F5 to F12, and the VT220 numbers of F13 to F20.
    {'~', 15, plain, key::f5_break, 0},
    {'C', 'E', plain, key::f5_break, 0},
    {'~', 17, plain, key::f6, 0},
    {'~', 18, plain, key::f7, 0},
    {'~', 19, plain, key::f8, 0},
    {'~', 20, plain, key::f9, 0},
    {'~', 21, plain, key::f10, 0},
    {'~', 23, plain, key::f11, 0},
    {'~', 24, plain, key::f12, 0},
    {'~', 25, plain, key::f13, 0},
    {'~', 26, plain, key::f14, 0},
    {'~', 31, plain, key::f17, 0},
    {'~', 32, plain, key::f18, 0},
    {'~', 33, plain, key::f19, 0},
    {'~', 34, plain, key::f20, 0},
    // The editing keys sit where the Rainbow's editing keypad has them.
    {'L', 'H', plain, key::find, 0},
    {'~', 1, plain, key::find, 0},
    {'~', 7, plain, key::find, 0},
    {'~', 2, plain, key::insert_here, 0},
    {'~', 3, plain, key::remove, 0},
    {'L', 'F', plain, key::select, 0},
    {'~', 4, plain, key::select, 0},
    {'~', 8, plain, key::select, 0},
    {'~', 5, plain, key::prev_screen, 0},
    {'~', 6, plain, key::next_screen, 0},
    // The keypad in application mode.
    {'L', 'p', plain, key::keypad_0, '0'},
    {'L', 'q', plain, key::keypad_1, '1'},
    {'L', 'r', plain, key::keypad_2, '2'},
    {'L', 's', plain, key::keypad_3, '3'},
    {'L', 't', plain, key::keypad_4, '4'},
    {'L', 'u', plain, key::keypad_5, '5'},
    {'L', 'E', plain, key::keypad_5, '5'},
    {'L', 'v', plain, key::keypad_6, '6'},
    {'L', 'w', plain, key::keypad_7, '7'},
    {'L', 'x', plain, key::keypad_8, '8'},
    {'L', 'y', plain, key::keypad_9, '9'},
    {'L', 'm', plain, key::keypad_minus, '-'},
    {'L', 'l', plain, key::keypad_comma, ','},
    {'L', 'n', plain, key::keypad_period, '.'},
    {'L', 'M', plain, key::keypad_enter, '\r'},
    // Keypad keys the Rainbow lacks send their characters.
    {'L', 'j', plain, '*', '*'},
    {'L', 'k', plain, '+', '+'},
    {'L', 'o', plain, '/', '/'},
    {'L', 'X', plain, '=', '='},
};

const HostKeyEntry* find_entry(char form, uint16_t number, Modifier modifier) {
    for (const HostKeyEntry& entry : host_keys) {
        if (entry.form == form && entry.key == number && entry.modifier == modifier) {
            return &entry;
        }
    }
    return nullptr;
}

RainbowKey plain_key(uint8_t c) {
    RainbowKey key;
    key.code = c;
    key.text[0] = c;
    key.length = 1;
    return key;
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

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
    const Modifier modifier = modifier_of(modifier_);
    const HostKeyEntry* entry = find_entry(form, final, modifier);
    bool add_modifier = false;
    if (entry == nullptr && modifier != plain) {
        entry = find_entry(form, final, plain);
        add_modifier = true;
    }
    if (entry != nullptr && entry->code != no_key) {
        RainbowKey key;
        key.code = static_cast<uint16_t>(entry->code | (add_modifier ? modified_key : 0));
        if (entry->numeric != 0) {
            key.text[0] = static_cast<uint8_t>(entry->numeric);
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
