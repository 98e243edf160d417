#include "terminal/session_log.h"

#include "core/process_state.h"
#include "platform/dos/dos.h"

namespace tarnel {

SessionLog session_log;

namespace {

constexpr uint8_t control_z = 0x1A;

void empty_log_buffer() {
    session_log.fill = 0;
    session_log.free_count = log_record_size;
}

void close_log_file() {
    dos::close_file(session_log.fcb);  // 10h
    session_log.open = 0;
}

// A write that fails (a full disk) is told once and ends the log: the file keeps the records
// that reached it, and nothing more is logged.
void stop_failed_log() {
    dos::display_string("\r\n?Unable to write log file\r\n$");  // 09h
    close_log_file();
}

// The log buffer is the disk transfer area only for the one write.
bool write_log_buffer() {
    dos::set_disk_transfer_area(session_log.buffer);                // 1Ah
    const uint8_t result = dos::sequential_write(session_log.fcb);  // 15h
    dos::set_disk_transfer_area(process.disk_transfer_buffer);      // 1Ah
    if (result != 0) {
        stop_failed_log();
        return false;
    }
    return true;
}

}  // namespace

bool open_session_log() {
    dos::delete_file(session_log.fcb);             // 13h
    if (dos::create_file(session_log.fcb) != 0) {  // 16h
        return false;
    }
    session_log.fcb.current_block = 0;
    session_log.fcb.current_record = 0;
    session_log.fcb.record_size = log_record_size;
    empty_log_buffer();
    session_log.open = log_is_open;
    return true;
}

bool session_log_open() {
    return session_log.open != 0;
}

void log_character(uint8_t c) {
    if (!session_log_open()) {
        return;
    }
    session_log.buffer[session_log.fill++] = c;
    if (--session_log.free_count == 0) {
        write_log_buffer();
        empty_log_buffer();
    }
}

void close_session_log() {
    log_character(control_z);
    if (!session_log_open()) {
        return;  // the write of the full buffer failed and ended the log
    }
    if (session_log.free_count < log_record_size) {
        // The last record goes out whole; the size in the block then cuts the file right after
        // the Control-Z, which a record that was not written would not hold.
        if (!write_log_buffer()) {
            return;
        }
        session_log.fcb.file_size -= session_log.free_count;
        empty_log_buffer();
    }
    close_log_file();
}

void close_session_log_on_exit() {
    if (!session_log_open()) {
        return;
    }
    dos::display_string("\r\n[closing log file]\r\n$");  // 09h
    close_session_log();
}

void reset_session_log() {
    session_log = SessionLog{};
}

}  // namespace tarnel
