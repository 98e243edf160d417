// GET [remote file specification]; without one, the remote and the local name are asked for.

#include "core/process_state.h"
#include "parser/parser.h"
#include "server/get_request.h"
#include "server/server_commands.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

bool read_remote_name(const char* dollar_help) {
    return comnd_read_text(get_request.text, command_line_size, dollar_help, get_request.length);
}

// Nothing typed: the question comes again.
bool ask_remote_name() {
    do {
        if (!at_prompt(" Remote Source File: $",
                       [] { return read_remote_name(" Name of file on remote system $"); })) {
            return false;
        }
    } while (get_request.length == 0);
    return true;
}

// The name typed here replaces the one the server sends (the parser sets name_given).
bool ask_local_name() {
    return at_prompt(" Local Destination File: $", [] {
        return comnd_read_file(transfer_file.fcb, " File name to receive as$") &&
               comnd_read_confirm();
    });
}

}  // namespace

bool handle_get() {
    begin_exchange();
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    process.interrupt_flag = 0;
    if (!read_remote_name(" Remote file specification or confirm with carriage return $")) {
        return false;
    }
    if (get_request.length == 0 && (!ask_remote_name() || !ask_local_name())) {
        return false;
    }
    request_files();
    return true;
}

}  // namespace tarnel
