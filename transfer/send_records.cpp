// The file being sent, record by record: the encoder takes its bytes straight from the disk
// transfer buffer, which MS-DOS fills one 128-byte record at a time.

#include "command/process_state.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "transfer/send_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

void open_send_file() {
    dos::Fcb& fcb = transfer_file.fcb;
    clear_record_position();
    // A failed open goes unnoticed, as the size alone decides what is sent: it must not be a
    // size left over from an earlier file.
    fcb.file_size = 0;
    dos::open_file(fcb);  // 0Fh
    transfer_file.remaining_size = fcb.file_size;
    start_file_progress(fcb.file_size);
    transfer_file.need_first_record = true;
    transfer_file.end_reached = fcb.file_size == 0;
    transfer_file.open_for_sending = true;
}

bool read_file_record() {
    if (transfer_file.end_reached) {
        return false;
    }
    dos::sequential_read(transfer_file.fcb);  // 14h; its result is not used
    int16_t available = record_size;
    if (transfer_file.remaining_size > record_size) {
        transfer_file.remaining_size -= record_size;
        transfer_counters.bytes_done += record_size;
        status_show_kbytes();
        status_show_percent();
    } else {
        transfer_file.end_reached = true;
        available = static_cast<int16_t>(transfer_file.remaining_size);
        transfer_file.remaining_size = 0;
    }
    set_encoder_source(process.disk_transfer_buffer, available);
    transfer_file.need_first_record = false;
    return true;
}

int next_packet_data() {
    if (transfer_file.need_first_record) {
        start_file_encoding();
        if (!read_file_record()) {
            return 0;
        }
    }
    return encode_data(read_file_record);
}

}  // namespace tarnel
