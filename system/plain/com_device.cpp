#include "system/plain/com_device.h"

#include "core/settings.h"

namespace tarnel {

namespace {

// Indexed by port_select: 1 is port 1, 0 port 2.
constexpr const char* device_names[] = {"COM2", "COM1"};

}  // namespace

const char* com_device_name() {
    return device_names[settings.port_select == 1 ? 1 : 0];
}

}  // namespace tarnel
