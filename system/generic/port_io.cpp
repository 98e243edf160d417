// Port input through the port handle (status query, then a one-byte read) and output through
// the standard auxiliary device.

#include "core/settings.h"
#include "core/system_layer.h"
#include "system/generic/generic_port.h"

namespace tarnel {

namespace generic {

dos::Handle port_handle = no_port_handle;

bool open_port_device(const char* name) {
    auto opened = dos::open_handle(name, dos::access_read_write);  // 3Dh
    if (!opened.ok()) {
        return false;
    }
    port_handle = opened.value;
    return true;
}

}  // namespace generic

using generic::port_handle;

namespace {

uint8_t read_buffer = 0;

// A port that answers "not ready" has its line.
bool input_ready() {
    auto ready = dos::input_ready(port_handle);  // 44h/06h
    if (ready.ok() && !ready.value) {
        line_lost = 0;
    }
    return ready.ok() && ready.value;
}

}  // namespace

// A read that fails in another way, or brings no byte, reports nothing waiting too: handing on
// whatever the buffer held before would invent a character.
std::optional<uint8_t> sys_port_input() {
    if (port_handle == generic::no_port_handle) {
        generic::open_port_on_demand();
        if (port_handle == generic::no_port_handle) {
            return std::nullopt;
        }
    }
    PortSettings& port = current_port();
    if (port.flow_control && xoff_sent) {
        sys_port_output(port.xon());
        xoff_sent = 0;
    }
    if (!input_ready()) {
        return std::nullopt;
    }
    auto read = dos::read_handle(port_handle, &read_buffer, 1);  // 3Fh
    line_lost = read.error == dos::error_not_ready;
    if (read.error == dos::error_access_denied || read.error == dos::error_invalid_handle) {
        dos::display_string("\r\nError reading from device$");  // 09h
        return std::nullopt;
    }
    if (!read.ok() || read.value != 1) {
        return std::nullopt;
    }
    return port.parity == parity_none ? read_buffer : read_buffer & 0x7F;
}

bool sys_port_output(uint8_t c) {
    wait_for_xon();
    dos::aux_output(apply_parity(c, current_port().parity));  // 04h
    return true;
}

void sys_flush_port_input() {}
void sys_send_break() {}

// The port is opened on demand by sys_port_input and never closed. Each use opens the port's
// device once more all the same: that brings a line that was lost back where it can.
void sys_port_open() {
    auto opened = dos::open_handle(com_device_name(), dos::access_read_write);  // 3Dh
    if (opened.ok()) {
        dos::close_handle(opened.value);  // 3Eh
    }
}

void sys_port_restore() {}

void sys_startup() {
    settings.heath19 = 0;
    port_handle = generic::no_port_handle;
}

}  // namespace tarnel
