#pragma once
// The one-key commands typed after the escape character while connected.

#include <cstdint>

namespace tarnel {

enum class EscapeCommand : uint8_t {
    resume,            // space
    close,             // C
    status,            // S
    send_break,        // B
    toggle_mode_line,  // M
    help,              // ?
    send_escape,       // the escape character itself
    quit_logging,      // Q
    resume_logging,    // R
    send_null,         // 0
    push,              // P
    unknown,
};

// The command that key k selects, tested in a fixed order so that the first match decides:
// an escape character whose letter is C, S, B or M runs that command instead of being sent.
EscapeCommand escape_command_for(uint8_t k, uint8_t escape_character);

enum class AfterEscape : uint8_t { back_to_terminal, next_key, end_connection };

// Carries out the command for key k.
AfterEscape run_escape_command(uint8_t k);

// The help text of "?", zero-ended.
extern const char escape_help_text[];

}  // namespace tarnel
