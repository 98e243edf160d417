/*
 * Keeps the terminal record and finds key definitions by a linear scan: the first match wins, and
 * a null code table counts as empty.
 */
#include "core/terminal_settings.h"

namespace tarnel {

TerminalSettings terminal_settings;

void reset_terminal_settings() {
    terminal_settings = TerminalSettings{};
}

const uint8_t* find_definition(const TerminalSettings& block, uint16_t code) {
    for (uint16_t i = 0; i < block.key_count && block.key_codes != nullptr; ++i) {
        if (block.key_codes[i] == code) {
            return block.key_definitions[i];
        }
    }
    return nullptr;
}

}  // namespace tarnel
