// The data of a received file: whole records from the decoder's buffer (the disk transfer
// buffer), the last one cut to the file's exact length when the file is closed.

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/packet_io.h"
#include "transfer/receive_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint8_t write_disk_full = 1;
constexpr uint8_t control_z = 26;

int buffered_bytes() {
    return record_size - decoder_state.bytes_left;
}

void empty_buffer() {
    set_decoder_output(process.disk_transfer_buffer, record_size);
}

// The file ends as one that did not arrive whole; the transfer ends with the failure.
bool give_up_writing(uint8_t result) {
    end_incomplete_output(false);
    send_error_packet("?Unable to receive data$");
    status_show_error(result == write_disk_full ? "?Disk full$"
                                                : "Record length exceeds size of buffer$");
    return false;
}

}  // namespace

bool write_output_record() {
    if (settings.to_screen) {
        type_text(process.disk_transfer_buffer, buffered_bytes());
        empty_buffer();
        return true;
    }
    const uint8_t result = dos::sequential_write(transfer_file.fcb);  // 15h
    if (result != 0) {
        return give_up_writing(result);
    }
    transfer_counters.bytes_done += record_size;
    status_show_kbytes();
    status_show_percent();
    empty_buffer();
    return true;
}

bool write_last_record() {
    if (settings.destination == destination_printer ||
        (settings.eof_ctrl_z && !settings.to_screen)) {
        if (buffered_bytes() == record_size && !write_output_record()) {
            return false;
        }
        *decoder_state.output++ = control_z;
        --decoder_state.bytes_left;
    }
    // The last record goes out whole; the file size then drops to the last byte.
    const auto free_part = static_cast<uint16_t>(decoder_state.bytes_left);
    transfer_file.free_in_last_record = free_part;
    if (!write_output_record()) {
        return false;
    }
    if (!settings.to_screen) {
        transfer_file.fcb.file_size -= free_part;
    }
    return true;
}

}  // namespace tarnel
