// Files created aside, the emulated DOS's own service beyond MS-DOS's: a file is written under
// a host name that no listing shows (so no search reports it and no open finds it) beside where
// its FCB's name would be, and takes that name only at its close, in one step, replacing a
// file of the name then. Until then a file of that name stays as it was; a file discarded
// instead never appears.

#include <string>

#include "platform/dos/aside_names.h"
#include "platform/dos/drives.h"
#include "platform/dos/fcb_files.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr uint8_t fcb_failed = 0xFF;
constexpr int aside_name_tries = 100;

host::FileResult create_aside(const std::string& directory, const char* form, std::string& path) {
    host::FileResult created;
    for (int n = 0; n < aside_name_tries; ++n) {
        path = directory + "/" + aside_name(form, n);
        created = create_new_drive_file(path);
        if (created.error == 0) {
            return created;
        }
    }
    return created;
}

}  // namespace

uint8_t create_file_aside(Fcb& fcb) {
    const int drive = drive_of_number(fcb.drive);
    if (drive < 0 || drive == program_drive || has_wildcard(name_of(fcb).text) ||
        device_of_directory_form(name_of(fcb).text) != no_device) {
        return create_file(fcb);  // 16h: a device, or what it refuses
    }
    char form[directory_form_length];
    if (!directory_form_of_fcb_name(name_of(fcb).text, form)) {
        return fcb_failed;
    }
    std::string path;
    const host::FileResult created =
        create_aside(machine().drive_roots[static_cast<size_t>(drive)], form, path);
    if (created.error != 0) {
        return fcb_failed;
    }
    attach_created_file(fcb, static_cast<uint8_t>(drive), created.fd);
    set_aside_path(fcb, path);
    return 0;
}

uint8_t discard_file_aside(Fcb& fcb) {
    const FcbFile* file = fcb_file(fcb);
    if (file == nullptr || file->aside_path.empty()) {
        return close_file(fcb);  // 10h
    }
    const std::string path = file->aside_path;
    forget_open_state(fcb);
    return remove_drive_file(path) == 0 ? 0 : fcb_failed;
}

bool put_in_place(const Fcb& fcb, const std::string& aside_path) {
    char form[directory_form_length];
    if (!directory_form_of_fcb_name(name_of(fcb).text, form)) {
        return false;
    }
    const DriveName name = find_name(fcb_drive(fcb), form);
    return !name.host_path.empty() && !(name.held && !name.is_file) &&
           rename_drive_file(aside_path, name.host_path) == 0;
}

}  // namespace dos
