// SEND file-specification [name-on-the-target-system]

#include "core/process_state.h"
#include "parser/parser.h"
#include "transfer/send_file.h"
#include "transfer/send_files.h"
#include "transfer/transfer_commands.h"
#include "transfer/transfer_file.h"

namespace tarnel {

bool handle_send() {
    begin_exchange();
    // A name left from an earlier SEND must not be applied to this one; the wildcard path below
    // never sets it again.
    send_target.given = false;
    parser_flags.empty_field_allowed = 0;
    parser_flags.wildcard_seen = 0;
    if (!comnd_read_file(transfer_file.fcb, " Input file spec (possibly wild) $")) {
        return false;
    }
    // A wildcard may match several files, which one target name could not serve, so only the
    // confirmation is read.
    if (parser_flags.wildcard_seen) {
        if (!comnd_read_confirm()) {
            return false;
        }
    } else {
        uint8_t count = 0;
        if (!comnd_read_text(send_target.text, sizeof send_target.text,
                             " File name to use on target system or confirm with a carriage "
                             "return $",
                             count)) {
            return false;
        }
        send_target.length = count;
        // A bare carriage return gives a count of 0, which leaves the target name unused.
        send_target.given = count > 0;
    }
    return send_files();
}

}  // namespace tarnel
