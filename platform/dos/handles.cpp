// 3Dh open, 3Ch create, 3Eh close, 3Fh read, 40h write, 42h move the file pointer.

#include <cstdio>

#include "platform/dos/drives.h"
#include "platform/dos/handle_table.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

OpenHandle handles[handle_count];

constexpr uint8_t access_bits = 0x07;

Result<Handle> new_handle(DeviceId device, int fd, uint8_t access) {
    for (Handle h = 0; h < handle_count; ++h) {
        if (!handles[h].open) {
            handles[h] = {true, device, fd, access};
            return {h, 0};
        }
    }
    if (fd >= 0) {
        host::close_file(fd);
    }
    return {0, error_too_many_open};
}

Result<Handle> open_device_handle(DeviceId id, uint8_t access) {
    Device& opening = device(id);
    if (!opening.available()) {
        return {0, error_file_not_found};
    }
    opening.opened();
    return new_handle(id, -1, access);
}

host::Access host_access(uint8_t access) {
    return access == access_read    ? host::Access::read
           : access == access_write ? host::Access::write
                                    : host::Access::read_write;
}

bool may_read(const OpenHandle& entry) {
    return entry.access != access_write;
}

bool may_write(const OpenHandle& entry) {
    return entry.access != access_read;
}

// What keeps a handle from standing for the path: the path's own error, or a name on the
// program drive, of a directory or of an entry the DOS cannot use; 0 when nothing does.
uint16_t file_path_error(const ResolvedPath& path) {
    if (path.error != 0) {
        return path.error;
    }
    if (path.on_program_drive || path.is_directory || path.blocked) {
        return error_access_denied;
    }
    return 0;
}

}  // namespace

OpenHandle* open_handle_entry(Handle h) {
    return h < handle_count && handles[h].open ? &handles[h] : nullptr;
}

void reset_handles() {
    for (auto& entry : handles) {
        if (entry.open && entry.fd >= 0) {
            host::close_file(entry.fd);
        }
        entry = OpenHandle{};
    }
    handles[stdin_handle] = {true, device_named("CON"), -1, access_read_write};
    handles[stdout_handle] = {true, device_named("CON"), -1, access_read_write};
    handles[stderr_handle] = {true, standard_error_device_id, -1, access_read_write};
    handles[aux_handle] = {true, device_named("AUX"), -1, access_read_write};
    handles[printer_handle] = {true, device_named("PRN"), -1, access_read_write};
}

Result<Handle> open_handle(const char* name, uint8_t access) {  // 3Dh
    access &= access_bits;
    if (access > access_read_write) {
        return {0, error_invalid_access};
    }
    DeviceId id = device_named(name);
    if (id != no_device) {
        return open_device_handle(id, access);
    }
    ResolvedPath path = resolve_path(name);
    if (const uint16_t error = file_path_error(path); error != 0) {
        return {0, error};
    }
    if (!path.exists) {
        return {0, error_file_not_found};
    }
    host::FileResult opened = host::open_file(path.host_path, host_access(access));
    if (opened.error != 0) {
        return {0, opened.error};
    }
    return new_handle(no_device, opened.fd, access);
}

// The attributes are not kept: host files have none of MS-DOS's.
Result<Handle> create_handle(const char* name, uint16_t) {  // 3Ch
    DeviceId id = device_named(name);
    if (id != no_device) {
        return open_device_handle(id, access_read_write);
    }
    ResolvedPath path = resolve_path(name);
    if (const uint16_t error = file_path_error(path); error != 0) {
        return {0, error};
    }
    host::FileResult created = create_drive_file(path.host_path);
    if (created.error != 0) {
        return {0, created.error};
    }
    return new_handle(no_device, created.fd, access_read_write);
}

uint16_t close_handle(Handle h) {  // 3Eh
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return error_invalid_handle;
    }
    uint16_t error = entry->fd >= 0 ? host::close_file(entry->fd) : 0;
    *entry = OpenHandle{};
    return error;
}

Result<uint16_t> read_handle(Handle h, void* buffer, uint16_t count) {  // 3Fh
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (!may_read(*entry)) {
        return {0, error_access_denied};
    }
    if (entry->device != no_device) {
        return device(entry->device).read(static_cast<uint8_t*>(buffer), count);
    }
    host::IoResult read = host::read_file(entry->fd, buffer, count);
    return {static_cast<uint16_t>(read.count), read.error};
}

// A count of 0 sets the file's length to the file pointer, as MS-DOS does.
Result<uint16_t> write_handle(Handle h, const void* buffer, uint16_t count) {  // 40h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (!may_write(*entry)) {
        return {0, error_access_denied};
    }
    if (entry->device != no_device) {
        return device(entry->device).write(static_cast<const uint8_t*>(buffer), count);
    }
    if (count == 0) {
        host::SeekResult here = host::seek_file(entry->fd, 0, SEEK_CUR);
        uint16_t error =
            here.error != 0 ? here.error : host::truncate_file(entry->fd, here.position);
        return {0, error};
    }
    host::IoResult written = host::write_file(entry->fd, buffer, count);
    return {static_cast<uint16_t>(written.count), written.error};
}

Result<uint32_t> seek_handle(Handle h, int32_t offset, uint8_t origin) {  // 42h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (origin > seek_end) {
        return {0, error_invalid_function};
    }
    if (entry->device != no_device) {
        return {0, 0};
    }
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    host::SeekResult moved = host::seek_file(entry->fd, offset, whence[origin]);
    if (moved.error != 0) {
        return {0, moved.error};
    }
    return {static_cast<uint32_t>(moved.position), 0};
}

}  // namespace dos
