#pragma once
// The character devices of the emulated DOS, found by name: CON, NUL, COM1, COM2, AUX (the same
// device as COM1), PRN (and LPT1, the same device). A build may put a device of its own in
// place of one of them, for instance to give COM1 the control channel of its machine.

#include <cstdint>

#include "platform/dos/dos.h"

namespace dos {

class Device {
  public:
    virtual ~Device() = default;
    // false when the device cannot be opened (a COM port wired to nothing).
    virtual bool available() { return true; }
    // 3Dh has opened it: a program begins to use it.
    virtual void opened() {}
    virtual Result<uint16_t> read(uint8_t* buffer, uint16_t count) = 0;
    virtual Result<uint16_t> write(const uint8_t* data, uint16_t count) = 0;
    // 44h/06h: input waiting.
    virtual bool input_ready() = 0;
    // 44h/00h, bit 6 clear: the device's input has ended.
    virtual bool input_ended() { return false; }
    // 44h/02h and 44h/03h; devices without a control channel refuse (error 1).
    virtual Result<uint16_t> read_control(uint8_t* buffer, uint16_t count);
    virtual Result<uint16_t> write_control(const uint8_t* data, uint16_t count);
};

// A device's place in the table; stays the same when a device is replaced.
using DeviceId = int;
constexpr DeviceId no_device = -1;
// The device of the standard error handle, which no name opens.
constexpr DeviceId standard_error_device_id = 7;

// The device a name stands for, as MS-DOS recognises it: any drive, directory and extension
// around the device name are ignored, as is a colon after it ("COM1", "com1:", "A:\COM1.TXT").
DeviceId device_named(const char* name);
// The same for the 11-character name and extension of a directory entry or FCB.
DeviceId device_of_directory_form(const char* name11);
Device& device(DeviceId id);

// Puts device in the place of the named built-in (nullptr puts the built-in back). The device
// must live as long as it is installed.
void install_device(const char* name, Device* replacement);

}  // namespace dos
