/*
 * Sends characters and breaks to the host by two routes. A character waits for XON, gets its
 * parity and goes straight to the data port once the transmitter is empty; a break is a pair of
 * DOS control writes with a counted delay between them.
 */
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"

namespace tarnel {

namespace {

// Bounds the wait for the transmitter: after this many polls the character is dropped and the
// caller gets false.
constexpr long transmit_polls = 65536;
// About a third of a second on the Rainbow.
constexpr long break_delay_iterations = 275L * 240;
constexpr uint8_t break_start = 0x0F;
constexpr uint8_t break_end = 0x10;

volatile long delay_sink = 0;

}  // namespace

bool sys_port_output(uint8_t c) {
    wait_for_xon();
    const uint8_t out = apply_parity(c, current_port().parity);
    for (long polls = 0; polls < transmit_polls; ++polls) {
        if (rainbow::in_port(rainbow::port::channel_a_control) & rainbow::status_transmit_empty) {
            rainbow::out_port(rainbow::port::channel_a_data, out);
            return true;
        }
    }
    return false;
}

void sys_send_break() {
    dos::write_control_channel(dos::aux_handle, &break_start, 1);  // 44h/03h
    for (long delay = 0; delay < break_delay_iterations; ++delay) {
        delay_sink = delay;  // a counted delay the compiler keeps
    }
    dos::write_control_channel(dos::aux_handle, &break_end, 1);  // 44h/03h
}

}  // namespace tarnel
