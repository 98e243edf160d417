#include "platform/dos/builtin_devices.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t break_control_string[] = {0x06, 0x08};

}  // namespace

// A port whose line is lost stays a port: it opens, and its reads answer "not ready" until the
// line is back.
bool ComDevice::available() {
    return machine_host().line(port_) != nullptr;
}

// An open begins a use of the port: a lost line is opened or connected again.
void ComDevice::opened() {
    machine_host().line(port_)->reconnect();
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
        if (line->lost()) {
            return {0, error_not_ready};
        }
        idle();
    }
}

Result<uint16_t> ComDevice::write(const uint8_t* data, uint16_t count) {
    host::Line* line = machine_host().line(port_);
    if (line == nullptr) {
        return {0, error_access_denied};
    }
    if (!line->write(data, count)) {
        return {0, line->lost() ? uint16_t{error_not_ready} : uint16_t{error_access_denied}};
    }
    return {count, 0};
}

// A lost line is "ready": the read that follows tells what is the matter.
bool ComDevice::input_ready() {
    host::Line* line = machine_host().line(port_);
    if (line != nullptr && (line->input_ready() || line->lost())) {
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
    if (line->lost()) {
        idle();
        return {0, error_not_ready};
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
