/*
 * Passes each write straight to the host's error output and reports the full count.
 */
#include "platform/dos/builtin_devices.h"
#include "platform/dos/machine.h"

namespace dos {

Result<uint16_t> StandardErrorDevice::write(const uint8_t* data, uint16_t count) {
    machine_host().error_write(data, count);
    return {count, 0};
}

}  // namespace dos
