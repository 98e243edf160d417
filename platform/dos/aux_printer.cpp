// 04h auxiliary output and 05h printer output: one byte to AUX (COM1) and to PRN.

#include "platform/dos/devices.h"

namespace dos {

namespace {

const DeviceId aux_device = device_named("AUX");
const DeviceId printer_device = device_named("PRN");

}  // namespace

void aux_output(uint8_t c) {  // 04h
    device(aux_device).write(&c, 1);
}

void printer_output(uint8_t c) {  // 05h
    device(printer_device).write(&c, 1);
}

}  // namespace dos
