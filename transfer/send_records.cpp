// The file being sent, record by record: the encoder takes its bytes straight from the disk
// transfer buffer, which MS-DOS fills one 128-byte record at a time. The size at the open
// decides how much is sent, unless the file has shrunk since: then it ends where it ends now.

#include "core/process_state.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "transfer/send_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint8_t read_end = 1, read_partial = 3;

// The bytes the file holds now from the record just read on (23h with one-byte records; the
// FCB's copy reaches the same open file).
uint32_t bytes_left_now() {
    dos::Fcb query = transfer_file.fcb;
    query.record_size = 1;
    if (dos::file_size(query) != 0) {  // 23h
        return 0;
    }
    const uint32_t position = transfer_file.fcb.file_size - transfer_file.remaining_size;
    return query.random_record > position ? query.random_record - position : 0;
}

// What a record read gave, of the bytes the size at the open still counts.
uint32_t bytes_read(uint8_t result) {
    if (result == read_end) {
        return 0;
    }
    const uint32_t counted =
        transfer_file.remaining_size < record_size ? transfer_file.remaining_size : record_size;
    if (result != read_partial) {
        return counted;
    }
    const uint32_t now = bytes_left_now();
    return now < counted ? now : counted;
}

}  // namespace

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
    const uint8_t result = dos::sequential_read(transfer_file.fcb);  // 14h
    const auto available = static_cast<int16_t>(bytes_read(result));
    if (available == record_size && transfer_file.remaining_size > record_size) {
        transfer_file.remaining_size -= record_size;
        transfer_counters.bytes_done += record_size;
        status_show_kbytes();
        status_show_percent();
    } else {
        transfer_file.end_reached = true;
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
