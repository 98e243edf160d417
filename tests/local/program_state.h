#pragma once
// Every global record of the program back to its start, for tests that run the whole program
// under a FakePc.

#include "command/macro_table.h"
#include "command/parser.h"
#include "command/process_state.h"
#include "command/take_stack.h"
#include "protocol/protocol_state.h"
#include "settings/settings.h"
#include "system/system_layer.h"
#include "system/terminal_settings.h"
#include "terminal/key_definitions.h"
#include "terminal/session_log.h"

inline void reset_program_state() {
    tarnel::reset_settings();
    tarnel::reset_process_state();
    tarnel::reset_parser();
    tarnel::reset_take_stack();
    tarnel::reset_macros();
    tarnel::reset_protocol_state();
    tarnel::reset_system_state();
    tarnel::reset_terminal_settings();
    tarnel::reset_key_definitions();
    tarnel::reset_session_log();
}
