#pragma once
// For tests that run the whole program, or a large part of it, under a FakePc: every global
// record back at its start, so each test (and each fuzz input) begins as a fresh run, and what
// to look for in a screen.

#include <string_view>

#include "app/macro_table.h"
#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "core/terminal_settings.h"
#include "parser/parser.h"
#include "parser/take_stack.h"
#include "terminal/key_definitions.h"
#include "terminal/session_log.h"

namespace tarnel::test {

inline void reset_program_state() {
    reset_parser();
    reset_settings();
    reset_process_state();
    reset_take_stack();
    reset_macros();
    reset_protocol_state();
    reset_system_state();
    reset_terminal_settings();
    reset_key_definitions();
    reset_session_log();
}

// Occurrences of text in screen.
inline int count_of(std::string_view screen, std::string_view text) {
    int count = 0;
    for (size_t at = screen.find(text); at != std::string_view::npos;
         at = screen.find(text, at + 1)) {
        ++count;
    }
    return count;
}

inline bool shows(std::string_view screen, std::string_view text) {
    return screen.find(text) != std::string_view::npos;
}

}  // namespace tarnel::test
