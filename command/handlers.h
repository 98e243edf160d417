#pragma once
// The handlers of the main command table. Each reads its own operands through COMND, parses all
// of them before it acts, and returns false when the command was not carried out.

namespace tarnel {

using Handler = bool (*)();

bool handle_bye();
bool handle_close();
bool handle_connect();
bool handle_define();
bool handle_delete();
bool handle_directory();
bool handle_do();
bool handle_exit();
bool handle_finish();
bool handle_get();
bool handle_help();
bool handle_local();
bool handle_log();
bool handle_logout();
bool handle_push();
bool handle_receive();
bool handle_remote();
bool handle_run();
bool handle_send();
bool handle_server();
bool handle_set();
bool handle_show();
bool handle_space();
bool handle_status();
bool handle_take();

}  // namespace tarnel
