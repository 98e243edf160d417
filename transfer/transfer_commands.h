#pragma once
// The transfer's commands in the main command table. Like every handler, each reads its own
// operands through COMND and returns false when the command was not carried out.

namespace tarnel {

bool handle_receive();
bool handle_send();

}  // namespace tarnel
