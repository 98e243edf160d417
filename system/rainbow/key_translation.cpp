// A key typed in the terminal: its definition, a built-in action, the VT100 sequence of a
// cursor, PF or keypad key, or its character.

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/key_codes.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

constexpr uint8_t esc = 0x1B;

struct BuiltInAction {
    uint16_t code;  // 100h cleared
    void (*action)();
};

void printer_echo_switch() {
    terminal_state.printer_echo = !terminal_state.printer_echo;
}

// Matched on the whole code less the function-key bit, so 023h and 423h name different actions.
constexpr BuiltInAction built_in_actions[] = {
    {0x023, previous_screen},   {0x025, next_screen},    {0x423, roll_back_line},
    {0x425, roll_forward_line}, {0x003, print_screen},   {0x403, printer_echo_switch},
    {0x065, sys_send_break},    {0x465, sys_send_break},
};

// Matched on the low byte alone, so the higher bits make no difference here.
struct KeySequence {
    uint8_t low_byte;
    const char* sequence;
};

// A cursor key sends its letter after ESC [, or after ESC O in the host's cursor-key
// application mode.
constexpr KeySequence cursor_keys[] = {
    {0x27, "A"},
    {0x29, "B"},
    {0x2B, "C"},
    {0x2D, "D"},
};

// Sent whole, whatever the cursor-key or keypad mode.
constexpr KeySequence pf_keys[] = {
    {0x59, "\x1bOP"},
    {0x5C, "\x1bOQ"},
    {0x5F, "\x1bOR"},
    {0x62, "\x1bOS"},
};

// The numeric byte goes out alone, the application byte after ESC O: 2Fh gives 0 or ESC O p.
struct KeypadKey {
    uint8_t low_byte;
    uint8_t numeric;
    uint8_t application;
};

constexpr KeypadKey keypad_keys[] = {
    {0x2F, '0', 'p'}, {0x32, '1', 'q'}, {0x35, '2', 'r'}, {0x38, '3', 's'},  {0x3B, '4', 't'},
    {0x3E, '5', 'u'}, {0x41, '6', 'v'}, {0x44, '7', 'w'}, {0x47, '8', 'x'},  {0x4A, '9', 'y'},
    {0x4D, '-', 'm'}, {0x50, ',', 'l'}, {0x53, '.', 'n'}, {0x56, '\r', 'M'},
};

bool local_echo(const TerminalSettings& block) {
    return (block.flags & terminal_local_echo) != 0;
}

void send_with_echo(uint8_t c, const TerminalSettings& block) {
    send_to_host(c, local_echo(block));
}

// True means the key is dealt with. An empty definition sends nothing and still returns true,
// which silences the key; false, for redefinition switched off or no definition found, lets the
// caller go on.
bool send_definition(uint16_t code, const TerminalSettings& block) {
    const uint8_t* definition =
        (block.flags & terminal_key_redefinition) != 0 ? find_definition(block, code) : nullptr;
    if (definition == nullptr) {
        return false;
    }
    // The first byte is the length, so the text starts at index 1.
    for (uint8_t n = 0; n < definition[0]; ++n) {
        send_with_echo(definition[1 + n], block);
    }
    return true;
}

// Tries the built-in actions first, as they need the whole code, then the tables by low byte. With
// code 127h no action matches, low is 27h, and the host gets ESC [ A, or ESC O A in application
// mode. A code found in no table sends nothing.
void send_function_key(uint16_t code, const TerminalSettings& block) {
    const uint16_t action_code = code & static_cast<uint16_t>(~rainbow::function_key);
    for (const BuiltInAction& built_in : built_in_actions) {
        if (built_in.code == action_code) {
            built_in.action();
            return;
        }
    }
    const uint8_t low = static_cast<uint8_t>(code & 0xFF);
    for (const KeySequence& key : cursor_keys) {
        if (key.low_byte == low) {
            send_with_echo(esc, block);
            send_with_echo(terminal_state.cursor_keys == CursorKeyMode::application ? 'O' : '[',
                           block);
            send_text_to_host(key.sequence, local_echo(block));
            return;
        }
    }
    for (const KeySequence& key : pf_keys) {
        if (key.low_byte == low) {
            send_text_to_host(key.sequence, local_echo(block));
            return;
        }
    }
    for (const KeypadKey& key : keypad_keys) {
        if (key.low_byte == low) {
            const bool application = terminal_state.keypad == KeypadMode::application;
            if (application) {
                send_with_echo(esc, block);
                send_with_echo('O', block);
            }
            send_with_echo(application ? key.application : key.numeric, block);
            return;
        }
    }
}

}  // namespace

// A definition comes first and so can replace even a built-in action. A function key returns
// whether or not a table held it, so its low byte is not sent as a character.
void translate_and_send(uint16_t code, const TerminalSettings& block) {
    if (send_definition(code, block)) {
        return;
    }
    if (code & rainbow::function_key) {
        send_function_key(code, block);
        return;
    }
    send_with_echo(static_cast<uint8_t>(code & 0xFF), block);
}

}  // namespace tarnel
