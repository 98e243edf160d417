// EXIT (and QUIT) and HELP, the commands that belong to the main loop itself.

#include "app/command_table.h"
#include "core/process_state.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/session_log.h"

namespace tarnel {

bool handle_exit() {
    if (!comnd_read_confirm()) {
        return false;
    }
    close_session_log_on_exit();
    process.exit_requested = 1;
    return true;
}

bool handle_help() {
    if (!comnd_read_confirm()) {
        return false;
    }
    dos::display_string(command_summary);  // 09h
    return true;
}

}  // namespace tarnel
