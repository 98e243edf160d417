#pragma once
// The handlers of the main command table. Each reads its own operands through COMND, parses all
// of them before it acts, and returns false when the command was not carried out. The
// subsystems declare their own; the rest are the program's.

#include "server/server_commands.h"
#include "terminal/terminal_commands.h"
#include "transfer/transfer_commands.h"

namespace tarnel {

using Handler = bool (*)();

bool handle_define();
bool handle_delete();
bool handle_directory();
bool handle_do();
bool handle_exit();
bool handle_help();
bool handle_local();
bool handle_push();
bool handle_run();
bool handle_set();
bool handle_show();
bool handle_space();
bool handle_status();
bool handle_take();

}  // namespace tarnel
