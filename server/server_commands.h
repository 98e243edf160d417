#pragma once
// The commands that talk to a server, and SERVER itself, in the main command table. Like every
// handler, each reads its own operands through COMND and returns false when the command was
// not carried out.

namespace tarnel {

bool handle_bye();
bool handle_finish();
bool handle_get();
bool handle_logout();
bool handle_remote();
bool handle_server();

}  // namespace tarnel
