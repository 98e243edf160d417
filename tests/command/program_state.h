#pragma once
// Puts every record of the program back to its start, so each test (and each fuzz input)
// begins as a fresh run.

#include "command/macro_table.h"
#include "command/parser.h"
#include "command/process_state.h"
#include "command/take_stack.h"
#include "protocol/protocol_state.h"
#include "settings/settings.h"
#include "system/system_layer.h"
#include "system/terminal_settings.h"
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
    reset_session_log();
}

}  // namespace tarnel::test
