// 43h get attributes, 47h current directory, 0Eh select disk, 19h current disk.

#include <cstring>

#include "platform/dos/drives.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr uint16_t read_only_attribute = 0x01, hidden_attribute = 0x02, system_attribute = 0x04,
                   directory_attribute = 0x10, archive_attribute = 0x20;

}  // namespace

Result<uint16_t> get_attributes(const char* name) {  // 43h mode 0
    ResolvedPath path = resolve_path(name);
    if (path.error != 0) {
        return {0, path.error};
    }
    if (path.on_program_drive) {
        return {archive_attribute, 0};
    }
    if (!path.exists) {
        return {0, error_file_not_found};
    }
    if (path.is_directory) {
        return {directory_attribute, 0};
    }
    if (path.blocked) {
        return {hidden_attribute | system_attribute, 0};
    }
    host::FileInfo info = host::path_info(path.host_path);
    return {static_cast<uint16_t>(archive_attribute | (info.writable ? 0 : read_only_attribute)),
            0};
}

// Every drive stays at its root: no service changes a drive's directory.
Result<bool> get_current_directory(uint8_t drive, char* buffer64) {  // 47h
    if (drive_of_number(drive) < 0) {
        return {false, error_invalid_drive};
    }
    buffer64[0] = '\0';
    return {true, 0};
}

uint8_t select_disk(uint8_t drive) {  // 0Eh
    if (drive < drive_count && drive_exists(drive)) {
        machine().current_drive = drive;
    }
    return drive_count;
}

uint8_t current_disk() {  // 19h
    return machine().current_drive;
}

}  // namespace dos
