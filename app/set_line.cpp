// The SET keywords of the serial line, all on the current port's settings. Flow control and
// handshake exclude each other: whichever is chosen turns the other off.

#include "app/set_handlers.h"
#include "app/set_tables.h"
#include "core/settings.h"
#include "core/system_layer.h"

namespace tarnel {

// The system layer reads the new code from the port's settings and may reset it.
bool set_baud() {
    uint16_t code = 0;
    if (!read_value(baud_table, code)) {
        return false;
    }
    current_port().baud = code;
    sys_set_baud();
    return true;
}

// ON is half duplex with handshake and without XON/XOFF; OFF the reverse. The handshake
// character stays as it was.
bool set_local_echo() {
    uint16_t on = 0;
    if (!read_value(on_off_table, on)) {
        return false;
    }
    PortSettings& port = current_port();
    port.local_echo = static_cast<uint8_t>(on);
    port.handshake = static_cast<uint8_t>(on);
    port.flow_control = on ? 0 : 1;
    return true;
}

bool set_flow_control() {
    uint16_t chars = 0;
    if (!read_value(flow_table, chars)) {
        return false;
    }
    PortSettings& port = current_port();
    port.flow_chars = chars;
    if (chars != 0) {
        port.flow_control = 1;
        port.handshake = 0;
    } else {
        port.flow_control = 0;
    }
    return true;
}

// NONE brings XON/XOFF back even after FLOW-CONTROL NONE; the flow characters stay as they are.
bool set_handshake() {
    uint16_t c = 0;
    if (!read_value(handshake_table, c)) {
        return false;
    }
    PortSettings& port = current_port();
    if (c != 0) {
        port.flow_control = 0;
        port.handshake = 1;
        port.handshake_char = static_cast<uint8_t>(c);
    } else {
        port.handshake = 0;
        port.flow_control = 1;
    }
    return true;
}

bool set_parity() {
    uint16_t parity = 0;
    if (!read_value(parity_table, parity)) {
        return false;
    }
    current_port().parity = static_cast<uint8_t>(parity);
    settings.eight_bit_prefix = parity == parity_none ? 'Y' : '&';
    return true;
}

// These two read the rest of the line themselves.
bool set_port() {
    sys_set_port();
    return true;
}

bool set_heath19() {
    sys_set_heath19();
    return true;
}

}  // namespace tarnel
