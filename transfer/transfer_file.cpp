#include "transfer/transfer_file.h"

#include <cstddef>

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/dos/dos.h"

namespace tarnel {

TransferFile transfer_file;

char* directory_form(dos::Fcb& fcb) {
    return reinterpret_cast<char*>(&fcb) + offsetof(dos::Fcb, name);
}

void reset_transfer_file() {
    transfer_file = TransferFile{};
}

void clear_record_position() {
    dos::Fcb& fcb = transfer_file.fcb;
    fcb.current_block = 0;
    fcb.record_size = 0;
    fcb.current_record = 0;
    fcb.random_record = 0;
}

void use_disk_transfer_buffer() {
    dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
}

void close_file() {
    dos::close_file(transfer_file.fcb);  // 10h
    transfer_file.open_for_sending = false;
    transfer_file.open_for_receiving = false;
}

// The bytes still in the record buffer are not written: the file keeps the records that
// reached the disk.
void transfer_file_abort() {
    const bool output_open = transfer_file.open_for_receiving && !settings.to_screen;
    if (transfer_file.open_for_sending || output_open) {
        close_file();
    }
    transfer_file.open_for_sending = false;
    transfer_file.open_for_receiving = false;
}

}  // namespace tarnel
