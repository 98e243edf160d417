#pragma once
// CONNECT and the session log's commands in the main command table. Like every handler, each
// reads its own operands through COMND and returns false when the command was not carried out.

namespace tarnel {

bool handle_close();
bool handle_connect();
bool handle_log();

}  // namespace tarnel
