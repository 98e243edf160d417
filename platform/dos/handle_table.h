#pragma once
// The handles of the running program: 0 to 4 are CON, CON, CON, AUX and PRN from the start.

#include "platform/dos/devices.h"
#include "platform/dos/dos.h"

namespace dos {

constexpr int handle_count = 20;  // MS-DOS's handles per program

struct OpenHandle {
    bool open = false;
    DeviceId device = no_device;  // a device, or a file when no_device
    int fd = -1;
    uint8_t access = access_read_write;
};

// nullptr when h is no open handle.
OpenHandle* open_handle_entry(Handle h);

}  // namespace dos
