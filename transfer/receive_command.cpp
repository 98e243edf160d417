// RECEIVE [name or drive for the incoming file]

#include "core/process_state.h"
#include "parser/parser.h"
#include "transfer/receive_files.h"
#include "transfer/transfer_commands.h"
#include "transfer/transfer_file.h"

namespace tarnel {

bool handle_receive() {
    begin_exchange();
    parser_flags.no_wildcards = 1;
    parser_flags.empty_field_allowed = 1;
    // Cleared before the parse so that no earlier command's answer carries over: name_from_header
    // leaves the control block's drive alone while drive_given is set, and show_file_name adds the
    // header text when name_given is set.
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    if (!comnd_read_file(transfer_file.fcb,
                         " Confirm with carriage return or specify name  to use for incoming "
                         "file $")) {
        return false;
    }
    // Both permissions were for the file field alone and end before the confirm is read.
    parser_flags.no_wildcards = 0;
    parser_flags.empty_field_allowed = 0;
    parser_flags.wildcard_seen = 0;
    if (!comnd_read_confirm()) {
        return false;
    }
    return receive_files();
}

}  // namespace tarnel
