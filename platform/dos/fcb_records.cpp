// 14h sequential read, 15h sequential write: records of the FCB's record size at the FCB's
// current block and record, through the disk transfer area; the host file is read ahead and
// written behind in blocks (host::FileBlocks).

#include <cstring>

#include "platform/dos/fcb_files.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t read_done = 0, read_end = 1, read_partial = 3;
constexpr uint8_t write_done = 0, write_disk_full = 1;
constexpr uint16_t records_per_block = 128;

uint16_t record_size_of(Fcb& fcb) {
    if (fcb.record_size == 0) {
        fcb.record_size = record_bytes;
    }
    return fcb.record_size;
}

uint64_t record_position(const Fcb& fcb) {
    return (static_cast<uint64_t>(fcb.current_block) * records_per_block + fcb.current_record) *
           fcb.record_size;
}

void next_record(Fcb& fcb) {
    if (++fcb.current_record >= records_per_block) {
        fcb.current_record = 0;
        ++fcb.current_block;
    }
}

// Hands the record before this one to the device, and holds this one back for the close.
void write_device_record(FcbFile& file, const uint8_t* record, uint16_t size) {
    if (file.held_count > 0) {
        device(file.device).write(file.held, file.held_count);
        file.device_bytes += file.held_count;
    }
    uint16_t kept = size < record_bytes ? size : static_cast<uint16_t>(record_bytes);
    std::memcpy(file.held, record, kept);
    file.held_count = kept;
}

}  // namespace

// Devices give no records: an FCB open on one reads as at its end.
uint8_t sequential_read(Fcb& fcb) {  // 14h
    FcbFile* file = fcb_file(fcb);
    if (file == nullptr || file->device != no_device) {
        return read_end;
    }
    uint16_t size = record_size_of(fcb);
    uint8_t* area = disk_transfer_area();
    host::IoResult read = file->blocks.read_at(area, size, record_position(fcb));
    if (read.error != 0 || read.count == 0) {
        return read_end;
    }
    next_record(fcb);
    if (read.count < size) {
        std::memset(area + read.count, 0, size - read.count);
        return read_partial;
    }
    return read_done;
}

uint8_t sequential_write(Fcb& fcb) {  // 15h
    FcbFile* file = fcb_file(fcb);
    if (file == nullptr) {
        return write_disk_full;
    }
    uint16_t size = record_size_of(fcb);
    uint64_t position = record_position(fcb);
    if (file->device != no_device) {
        write_device_record(*file, disk_transfer_area(), size);
    } else {
        host::IoResult written = file->blocks.write_at(disk_transfer_area(), size, position);
        if (written.error != 0 || written.count < size) {
            return write_disk_full;
        }
    }
    uint64_t end = position + size;
    if (end > fcb.file_size) {
        fcb.file_size = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
    }
    mark_fcb_written(fcb);
    next_record(fcb);
    return write_done;
}

}  // namespace dos
