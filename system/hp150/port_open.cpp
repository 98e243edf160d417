// Opening and closing the COM device around each use of the port.

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "system/hp150/hp150_port.h"
#include "system/plain/com_device.h"

namespace tarnel {

namespace hp150 {

dos::Handle port_handle = no_port_handle;

namespace {

bool last_open_failed = false;

}  // namespace

// A new handle takes the place of one already held, which is closed rather than lost. Input
// and output open the port on demand at every call while it is closed, so after a failed
// open they do not repeat the warning at every poll.
void open_port(OpenReason reason) {
    auto opened = dos::open_handle(com_device_name(), dos::access_read_write);  // 3Dh
    if (!opened.ok()) {
        if (reason == OpenReason::port_use || !last_open_failed) {
            dos::display_string(cannot_open_message);  // 09h
        }
        last_open_failed = true;
        return;
    }
    last_open_failed = false;
    if (port_handle != no_port_handle) {
        dos::close_handle(port_handle);  // 3Eh
    }
    port_handle = opened.value;
}

void forget_port() {
    port_handle = no_port_handle;
    last_open_failed = false;
    empty_read_buffer();
}

}  // namespace hp150

using hp150::port_handle;

void sys_port_open() {
    hp150::open_port(hp150::OpenReason::port_use);
    sys_flush_port_input();
}

void sys_port_restore() {
    if (port_handle != hp150::no_port_handle) {
        dos::close_handle(port_handle);  // 3Eh
        port_handle = hp150::no_port_handle;
    }
}

}  // namespace tarnel
