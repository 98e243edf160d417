#include "platform/dos/builtin_devices.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t break_control_string[] = {0x06, 0x08};

}  // namespace

bool ComDevice::available() {
    return machine_host().line(port_) != nullptr;
}

// Waits for the first byte, as a read of a character device does, then takes what is there.
Result<uint16_t> ComDevice::read(uint8_t* buffer, uint16_t count) {
    host::Line* line = machine_host().line(port_);
    if (line == nullptr) {
        return {0, error_access_denied};
    }
    if (count == 0) {
        return {0, 0};
    }
    for (;;) {
        size_t n = line->read(buffer, count);
        if (n > 0) {
            return {static_cast<uint16_t>(n), 0};
        }
        idle();
    }
}

Result<uint16_t> ComDevice::write(const uint8_t* data, uint16_t count) {
    host::Line* line = machine_host().line(port_);
    if (line == nullptr || !line->write(data, count)) {
        return {0, error_access_denied};
    }
    return {count, 0};
}

bool ComDevice::input_ready() {
    host::Line* line = machine_host().line(port_);
    if (line != nullptr && line->input_ready()) {
        return true;
    }
    idle();
    return false;
}

Result<uint16_t> ComDevice::read_control(uint8_t* buffer, uint16_t count) {
    host::Line* line = machine_host().line(port_);
    if (line == nullptr) {
        return {0, error_access_denied};
    }
    size_t n = line->read(buffer, count);
    if (n == 0) {
        idle();
    }
    return {static_cast<uint16_t>(n), 0};
}

// Control strings other than the break are taken and have no effect.
Result<uint16_t> ComDevice::write_control(const uint8_t* data, uint16_t count) {
    host::Line* line = machine_host().line(port_);
    if (line == nullptr) {
        return {0, error_access_denied};
    }
    if (count == sizeof break_control_string && data[0] == break_control_string[0] &&
        data[1] == break_control_string[1]) {
        line->send_break();
    }
    return {count, 0};
}

Result<uint16_t> PrinterDevice::write(const uint8_t* data, uint16_t count) {
    machine_host().printer_write(data, count);
    return {count, 0};
}

}  // namespace dos
