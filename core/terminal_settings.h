#pragma once
// The record CONNECT hands to the build's terminal; SET KEY keeps its key fields current.

#include <cstdint>

namespace tarnel {

constexpr int key_table_size = 200;

enum TerminalFlag : uint8_t {
    terminal_local_echo = 0x01,
    terminal_mode_line = 0x04,
    terminal_debug = 0x08,
    terminal_key_redefinition = 0x10,
    terminal_heath19 = 0x20,
    terminal_logging = 0x40,
    terminal_screen_intact = 0x80,
};

struct TerminalSettings {
    uint8_t flags = 0;
    void (*log_character)(uint8_t c) = nullptr;
    uint16_t key_count = 0;
    const uint16_t* key_codes = nullptr;
    const uint8_t* const* key_definitions = nullptr;  // each a counted text: length byte, bytes
    uint8_t escape_character = 0x1D;
};

extern TerminalSettings terminal_settings;

void reset_terminal_settings();

// The definition of the key code among the block's first key_count, or nullptr.
const uint8_t* find_definition(const TerminalSettings& block, uint16_t code);

}  // namespace tarnel
