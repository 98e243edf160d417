/*
 * Keeps the state of the transfer's one file and the steps that prepare, close or abandon it. The
 * open marks tell transfer_file_abort what there is to end.
 */
#include "transfer/transfer_file.h"

#include <cstddef>

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/dos/dos.h"
#include "transfer/receive_file.h"

namespace tarnel {

TransferFile transfer_file;

// Relies on the extension following the name directly, so that 11 characters can be copied at
// once.
char* directory_form(dos::Fcb& fcb) {
    return reinterpret_cast<char*>(&fcb) + offsetof(dos::Fcb, name);
}

void reset_transfer_file() {
    transfer_file = TransferFile{};
}

void clear_record_position() {
    dos::Fcb& fcb = transfer_file.fcb;
    fcb.current_block = 0;
    // MS-DOS sets the record size to 128 itself at the open or create.
    fcb.record_size = 0;
    fcb.current_record = 0;
    fcb.random_record = 0;
}

void use_disk_transfer_buffer() {
    dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
}

uint8_t close_file() {
    const uint8_t result = dos::close_file(transfer_file.fcb);  // 10h
    transfer_file.open_for_sending = false;
    transfer_file.open_for_receiving = false;
    return result;
}

void discard_file() {
    dos::discard_file_aside(transfer_file.fcb);
    transfer_file.open_for_receiving = false;
}

void transfer_file_abort() {
    if (transfer_file.open_for_sending) {
        close_file();
    } else if (transfer_file.open_for_receiving && !settings.to_screen) {
        end_incomplete_output(false);
    }
    // Needed for output shown on the screen, which takes neither branch; a second abort then finds
    // nothing open.
    transfer_file.open_for_sending = false;
    transfer_file.open_for_receiving = false;
}

}  // namespace tarnel
