// 23h file size: the size of the FCB's file in records of the FCB's record size, rounded up,
// in its random record field. An open FCB answers for its open file, which may have changed
// since the open set the FCB's file size.

#include "platform/dos/drives.h"
#include "platform/dos/fcb_files.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr uint8_t size_failed = 0xFF;

bool host_size(Fcb& fcb, uint64_t& size) {
    if (fcb_open(fcb)) {
        const FcbFile* file = fcb_file(fcb);
        if (file == nullptr || file->device != no_device) {
            return false;
        }
        size = host::file_info(file->fd).size;
        return true;
    }
    const int drive = drive_of_number(fcb.drive);
    if (drive < 0 || drive == program_drive) {
        return false;
    }
    const DriveName name = find_name(static_cast<uint8_t>(drive), name_of(fcb).text);
    if (!name.is_file) {
        return false;
    }
    size = host::path_info(name.host_path).size;
    return true;
}

}  // namespace

uint8_t file_size(Fcb& fcb) {  // 23h
    uint64_t size = 0;
    if (fcb.record_size == 0 || !host_size(fcb, size)) {
        return size_failed;
    }
    const uint64_t records = (size + fcb.record_size - 1) / fcb.record_size;
    fcb.random_record = records > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(records);
    return 0;
}

}  // namespace dos
