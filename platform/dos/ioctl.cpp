// 44h device control: 00h device information, 06h input status, 02h and 03h the control
// channel.

#include <cstdio>

#include "platform/dos/handle_table.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

Result<uint16_t> device_information(Handle h) {  // 44h/00h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (entry->device == no_device) {
        return {0, 0};
    }
    return {static_cast<uint16_t>(device_bit |
                                  (device(entry->device).input_ended() ? 0 : input_not_ended_bit)),
            0};
}

// A file is ready until its pointer reaches its end.
Result<bool> input_ready(Handle h) {  // 44h/06h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {false, error_invalid_handle};
    }
    if (entry->device != no_device) {
        return {device(entry->device).input_ready(), 0};
    }
    host::SeekResult here = host::seek_file(entry->fd, 0, SEEK_CUR);
    return {here.error == 0 && here.position < host::file_info(entry->fd).size, 0};
}

Result<uint16_t> read_control_channel(Handle h, void* buffer, uint16_t count) {  // 44h/02h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (entry->device == no_device) {
        return {0, error_invalid_function};
    }
    return device(entry->device).read_control(static_cast<uint8_t*>(buffer), count);
}

Result<uint16_t> write_control_channel(Handle h, const void* buffer, uint16_t count) {  // 44h/03h
    OpenHandle* entry = open_handle_entry(h);
    if (entry == nullptr) {
        return {0, error_invalid_handle};
    }
    if (entry->device == no_device) {
        return {0, error_invalid_function};
    }
    return device(entry->device).write_control(static_cast<const uint8_t*>(buffer), count);
}

}  // namespace dos
