// 04h auxiliary output and 05h printer output: one byte to AUX (COM1) and to PRN.

#include "platform/dos/devices.h"

namespace dos {

void aux_output(uint8_t c) {  // 04h
    static const DeviceId aux = device_named("AUX");
    device(aux).write(&c, 1);
}

void printer_output(uint8_t c) {  // 05h
    static const DeviceId printer = device_named("PRN");
    device(printer).write(&c, 1);
}

}  // namespace dos
