// 0Fh open, 10h close, 16h create.

#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/fcb_files.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr uint8_t fcb_failed = 0xFF;

// MS-DOS fills these on open and create; the current record is the program's to set.
void fill_opened(Fcb& fcb, uint8_t drive, uint64_t size, int64_t modified) {
    host::DosStamp stamp = host::dos_stamp(modified);
    // The resolved drive replaces a 0, so a later change of the current drive does not send a
    // reopen or the close to another drive.
    fcb.drive = static_cast<uint8_t>(drive + 1);
    fcb.current_block = 0;
    fcb.record_size = record_bytes;
    // A size beyond 32 bits is capped, as the FCB has no room for more.
    fcb.file_size = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    fcb.date = stamp.date;
    fcb.time = stamp.time;
}

// The first match of the FCB's name (which may hold "?"), as 0Fh takes it.
bool find_existing(uint8_t drive, const char* form, std::string& path) {
    const DriveListing files = list_drive(drive);
    if (files == nullptr) {
        return false;
    }
    for (const auto& file : *files) {
        if (file.is_file() && matches_pattern(form, file.form)) {
            path = file.host_path;
            return true;
        }
    }
    return false;
}

uint8_t open_device(Fcb& fcb, uint8_t drive, DeviceId device) {
    attach_fcb_file(fcb, -1, device);
    fill_opened(fcb, drive, 0, std::time(nullptr));
    return 0;
}

void flush_device(Fcb& fcb, FcbFile& file) {
    // Of the held record only the part within the file size is sent. With 128 bytes already handed
    // over, 128 held and a file size of 200, 72 go out; a file size of 128 or less sends none.
    uint64_t wanted = fcb.file_size > file.device_bytes ? fcb.file_size - file.device_bytes : 0;
    uint16_t count = wanted < file.held_count ? static_cast<uint16_t>(wanted) : file.held_count;
    device(file.device).write(file.held, count);
    file.held_count = 0;
}

}  // namespace

void forget_open_state(Fcb& fcb) {
    // The table place is found through the reserved bytes, so they may be cleared only after the
    // detach. Name and drive stay, which close_file relies on afterwards.
    detach_fcb_file(fcb);
    std::memset(fcb.reserved, 0, sizeof fcb.reserved);
}

void attach_created_file(Fcb& fcb, uint8_t drive, int fd) {
    attach_fcb_file(fcb, fd, no_device);
    // Marked after the attach, which writes the flags byte itself. Even with no record written,
    // the close then sets the length from the file size.
    mark_fcb_written(fcb);
    fill_opened(fcb, drive, 0, std::time(nullptr));
}

uint8_t open_file(Fcb& fcb) {  // 0Fh
    // Releasing the old file first writes out its pending records before the directory is
    // searched, and clears the written flag that the attach would otherwise carry over. A failed
    // open thus leaves the FCB closed.
    forget_open_state(fcb);
    int drive = drive_of_number(fcb.drive);
    if (drive < 0 || drive == program_drive) {
        return fcb_failed;
    }
    DeviceId device = device_of_directory_form(name_of(fcb).text);
    if (device != no_device) {
        return open_device(fcb, static_cast<uint8_t>(drive), device);
    }
    std::string path;
    if (!find_existing(static_cast<uint8_t>(drive), name_of(fcb).text, path)) {
        return fcb_failed;
    }
    const FcbFile* file = attach_host_file(fcb, path);
    if (file == nullptr) {
        return fcb_failed;
    }
    host::FileInfo info = host::file_info(file->fd);
    fill_opened(fcb, static_cast<uint8_t>(drive), info.size, info.modified);
    return 0;
}

uint8_t create_file(Fcb& fcb) {  // 16h
    forget_open_state(fcb);
    int drive = drive_of_number(fcb.drive);
    // A new file needs one definite name, so "?" is refused here, though open_file accepts it and
    // takes the first match.
    if (drive < 0 || drive == program_drive || has_wildcard(name_of(fcb).text)) {
        return fcb_failed;
    }
    DeviceId device = device_of_directory_form(name_of(fcb).text);
    if (device != no_device) {
        return open_device(fcb, static_cast<uint8_t>(drive), device);
    }
    char form[directory_form_length];
    if (!directory_form_of_fcb_name(name_of(fcb).text, form)) {
        return fcb_failed;
    }
    const DriveName name = find_name(static_cast<uint8_t>(drive), form);
    // The name may belong to something other than a file, such as a directory, which must not be
    // replaced.
    if (name.held && !name.is_file) {
        return fcb_failed;
    }
    host::FileResult created = create_drive_file(name.host_path);
    if (created.error != 0) {
        return fcb_failed;
    }
    attach_created_file(fcb, static_cast<uint8_t>(drive), created.fd);
    return 0;
}

// A written file gets the length that the FCB's file size says; the program may have lowered
// it below what the records filled. A file created aside then takes its FCB's name.
uint8_t close_file(Fcb& fcb) {  // 10h
    // Closing an FCB that is not open succeeds when its name leads to a file, and changes nothing.
    if (!fcb_open(fcb)) {
        int drive = drive_of_number(fcb.drive);
        const bool exists = drive >= 0 && drive != program_drive &&
                            find_name(static_cast<uint8_t>(drive), name_of(fcb).text).is_file;
        return exists ? 0 : fcb_failed;
    }
    FcbFile* file = fcb_file(fcb);
    uint8_t status = file != nullptr ? 0 : fcb_failed;
    if (file != nullptr && file->device != no_device) {
        flush_device(fcb, *file);
    } else if (file != nullptr && !file->blocks.flush()) {
        status = fcb_failed;
    } else if (file != nullptr && fcb_written(fcb) &&
               host::truncate_file(file->fd, fcb.file_size) != 0) {
        status = fcb_failed;
    }
    // Copied because forget_open_state resets the table entry that holds the string. The rename
    // waits until after that call, when the descriptor is closed.
    const std::string aside_path = file != nullptr ? file->aside_path : std::string();
    forget_open_state(fcb);
    // When any step failed, the file aside is removed and not renamed, so a file already under the
    // FCB's name keeps its old contents.
    if (!aside_path.empty() && (status != 0 || !put_in_place(fcb, aside_path))) {
        remove_drive_file(aside_path);
        status = fcb_failed;
    }
    return status;
}

void set_disk_transfer_area(uint8_t* dta) {  // 1Ah
    // Only the pointer is kept, so the buffer must stay valid while records and searches use it.
    machine().disk_transfer_area = dta;
}

uint8_t* disk_transfer_area() {
    return machine().disk_transfer_area;
}

}  // namespace dos
