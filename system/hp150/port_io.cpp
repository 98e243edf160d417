// Port input through the COM device's control channel, up to 2048 characters at a time into
// the read buffer; output one character at a time, all eight bits as given.

#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "system/hp150/hp150_port.h"

namespace tarnel {

using hp150::no_port_handle;
using hp150::port_handle;

namespace {

constexpr uint8_t break_control_string[] = {0x06, 0x08};

uint8_t read_buffer[hp150::read_buffer_size];
size_t take_position = 0;

// What the device has received, into the empty buffer. False when nothing came.
bool fill_read_buffer() {
    if (port_handle == no_port_handle) {
        hp150::open_port(hp150::OpenReason::on_demand);
        if (port_handle == no_port_handle) {
            return false;
        }
    }
    auto read = dos::read_control_channel(port_handle, read_buffer, sizeof read_buffer);  // 44h/02h
    line_lost = read.error == dos::error_not_ready;
    if (!read.ok() || read.value == 0) {
        return false;
    }
    take_position = 0;
    waiting_count = read.value;
    return true;
}

}  // namespace

void hp150::empty_read_buffer() {
    take_position = 0;
    waiting_count = 0;
}

std::optional<uint8_t> sys_port_input() {
    if (waiting_count == 0 && !fill_read_buffer()) {
        return std::nullopt;
    }
    const uint8_t c = read_buffer[take_position++];
    waiting_count = static_cast<uint16_t>(waiting_count - 1);
    return current_port().parity == parity_none ? c : c & 0x7F;
}

// Interrupts play no part here: the buffer is only ever filled by sys_port_input itself.
void sys_flush_port_input() {
    hp150::empty_read_buffer();
    while (sys_port_input()) {
    }
}

// Write errors are not looked at. With no port to write to, the character is dropped: handle 0
// would be the console.
bool sys_port_output(uint8_t c) {
    wait_for_xon();
    if (port_handle == no_port_handle) {
        hp150::open_port(hp150::OpenReason::on_demand);
    }
    if (port_handle != no_port_handle) {
        dos::write_handle(port_handle, &c, 1);  // 40h
    }
    return true;
}

void sys_send_break() {
    if (port_handle != no_port_handle) {
        dos::write_control_channel(port_handle, break_control_string,
                                   sizeof break_control_string);  // 44h/03h
    }
}

}  // namespace tarnel
