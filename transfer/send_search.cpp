// Finding the files a SEND names: one file, or every match of a wildcard one after another.

#include <cstring>

#include "core/process_state.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "transfer/send_file.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint8_t dos_failed = 0xFF;
// A found file in the disk transfer buffer: its drive byte, then name and extension.
constexpr int found_name_offset = 1;

void take_found_name() {
    std::memcpy(directory_form(transfer_file.fcb), process.disk_transfer_buffer + found_name_offset,
                directory_form_size);
}

}  // namespace

bool find_first_file() {
    use_disk_transfer_buffer();
    if (dos::search_first(transfer_file.fcb) == dos_failed) {  // 11h
        return false;
    }
    if (parser_flags.wildcard_seen) {
        transfer_file.saved_search = transfer_file.fcb;
        take_found_name();
    }
    return true;
}

bool open_next_file() {
    if (process.interrupt_flag == 'Z' || !parser_flags.wildcard_seen) {
        parser_flags.wildcard_seen = 0;
        return false;
    }
    transfer_file.fcb = transfer_file.saved_search;
    use_disk_transfer_buffer();
    if (dos::search_next(transfer_file.fcb) == dos_failed) {  // 12h
        parser_flags.wildcard_seen = 0;
        return false;
    }
    transfer_file.saved_search = transfer_file.fcb;
    take_found_name();
    open_send_file();
    return true;
}

}  // namespace tarnel
