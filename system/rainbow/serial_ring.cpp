// Receiving by interrupt: the handler of the uPD7201's interrupts fills the receive ring and
// does the XON/XOFF flow control; sys_port_input takes from the ring.
//
// The handler takes a character from the controller only when the ring has room for it; one
// it leaves there holds the line back, so nothing is dropped whatever the flow control. With
// flow control on, once more than 1536 characters wait the handler first stops taking them
// and the XOFF goes out xoff_delay later: a pseudo-terminal loses characters (a line end,
// mostly) when XOFF stops a writer that still has room, and by then the writer waits for
// room of its own accord. The XON goes out when no more than 512 wait, so that one XOFF and
// XON cover more than a thousand characters.
//
// The handler alone moves the put position and sets xoff_sent; sys_port_input alone moves
// the take position; waiting_count goes up and down by single steps. What changes the ring
// or the vectors as a whole holds interrupts off.

#include "core/settings.h"
#include "core/system_layer.h"
#include "core/time_of_day.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr uint8_t nul = 0x00;
constexpr uint8_t del = 0x7F;

uint8_t ring[receive_ring_size];
volatile uint16_t put_position = 0;
volatile uint16_t take_position = 0;

// Hundredths of a second from stopping to take characters to sending XOFF: long enough for
// a writer that is short of CPU (a shell's cat on a loaded host) to have filled the
// pseudo-terminal and to wait by itself; short enough that a real line, at 19200 baud at
// most, brings no more than the host's own buffer holds meanwhile.
constexpr uint32_t xoff_delay = 25;

// Flow control is on, the high mark is passed and the XOFF has not gone out yet.
bool holding = false;
uint32_t holding_since = 0;  // hundredths since midnight
// While holding, the clock is read at every so many takes from the ring only: far more
// characters than that are taken in a hundredth of a second.
constexpr unsigned clock_check_interval = 32;
unsigned holding_checks = 0;

bool handler_installed = false;
dos::InterruptHandler kept_early_vector = nullptr;  // 44h
dos::InterruptHandler kept_late_vector = nullptr;   // 0A4h

void empty_ring() {
    put_position = 0;
    take_position = 0;
    waiting_count = 0;
    holding = false;
}

uint32_t now() {
    return hundredths_of_day(dos::get_time());  // 2Ch
}

bool ring_has_room() {
    return waiting_count < receive_ring_size && !holding;
}

// False when the character is the host's XOFF or XON, which only switch xoff_received.
bool take_flow_character(uint8_t c) {
    const PortSettings& port = current_port();
    if (!port.flow_control) {
        return true;
    }
    if ((c & 0x7F) == port.xoff()) {
        xoff_received = 1;
        return false;
    }
    if ((c & 0x7F) == port.xon()) {
        xoff_received = 0;
        return false;
    }
    return true;
}

void store(uint8_t c) {
    ring[put_position] = c;
    put_position = static_cast<uint16_t>((put_position + 1) % receive_ring_size);
    waiting_count = static_cast<uint16_t>(waiting_count + 1);
}

void hold_when_full() {
    if (current_port().flow_control && !xoff_sent && !holding && waiting_count > xoff_threshold) {
        holding = true;
        holding_since = now();
    }
}

// Every character the controller holds, while the ring has room: one interrupt for all that
// came while the program was busy.
void receive() {
    for (;;) {
        rainbow::out_port(rainbow::port::channel_a_control, 0x00);  // read register 0
        if ((rainbow::in_port(rainbow::port::channel_a_control) &
             rainbow::status_receive_available) == 0 ||
            !ring_has_room()) {
            return;
        }
        rainbow::out_port(rainbow::port::channel_a_control, 0x30);  // error reset
        const uint8_t c = rainbow::in_port(rainbow::port::channel_a_data);
        if (c != nul && c != del && take_flow_character(c)) {
            store(c);
            hold_when_full();
        }
    }
}

// XOFF once the holding has lasted its while (none when the ring emptied before); XON once
// few enough wait.
void flow_duty() {
    if (!holding && (!xoff_sent || waiting_count > xon_threshold)) {
        return;  // no XOFF or XON is due
    }
    const PortSettings& port = current_port();
    if (!port.flow_control) {
        holding = false;
        return;
    }
    if (holding && waiting_count <= xon_threshold) {
        holding = false;
    } else if (holding && ++holding_checks % clock_check_interval == 0 &&
               hundredths_between(holding_since, now()) >= xoff_delay) {
        sys_port_output(port.xoff());
        xoff_sent = 1;
        holding = false;
    }
    if (xoff_sent && waiting_count <= xon_threshold) {
        sys_port_output(port.xon());
        xoff_sent = 0;
    }
}

uint8_t interrupt_cause() {
    rainbow::out_port(rainbow::port::channel_b_control, 0x00);
    rainbow::out_port(rainbow::port::channel_b_control, 0x02);  // read register 2 of channel B
    return rainbow::in_port(rainbow::port::channel_b_control);
}

void receive_interrupt() {
    const uint8_t cause = interrupt_cause();
    if (cause <= rainbow::cause_b_special) {
        if (kept_early_vector != nullptr) {
            kept_early_vector();  // channel B belongs to the handler that was there before
        }
    } else if (cause == rainbow::cause_a_transmit) {
        rainbow::out_port(rainbow::port::channel_a_control, 0x28);  // reset transmit interrupt
    } else if (cause == rainbow::cause_a_status) {
        rainbow::out_port(rainbow::port::channel_a_control, 0x10);  // reset status interrupts
    } else if (cause <= rainbow::cause_a_special) {
        receive();
    }
    rainbow::out_port(rainbow::port::channel_a_control, 0x38);  // end of interrupt
}

}  // namespace

void sys_flush_port_input() {
    rainbow::disable_interrupts();
    empty_ring();
    rainbow::enable_interrupts();
}

void sys_port_open() {
    if (handler_installed) {
        return;
    }
    rainbow::disable_interrupts();
    kept_early_vector = rainbow::read_vector(rainbow::serial_vector_early);
    kept_late_vector = rainbow::read_vector(rainbow::serial_vector_late);
    rainbow::write_vector(rainbow::serial_vector_early, receive_interrupt);
    rainbow::write_vector(rainbow::serial_vector_late, receive_interrupt);
    rainbow::out_port(rainbow::port::interrupt_enable, 0x30);
    handler_installed = true;
    empty_ring();
    rainbow::enable_interrupts();
}

void sys_port_restore() {
    if (!handler_installed) {
        return;
    }
    rainbow::disable_interrupts();
    rainbow::write_vector(rainbow::serial_vector_early, kept_early_vector);
    rainbow::write_vector(rainbow::serial_vector_late, kept_late_vector);
    handler_installed = false;
    rainbow::enable_interrupts();
}

namespace {

// The controller's carrier: the line drops it while it is lost.
bool carrier_detected() {
    rainbow::disable_interrupts();
    rainbow::out_port(rainbow::port::channel_a_control, 0x00);  // read register 0
    const bool carrier =
        (rainbow::in_port(rainbow::port::channel_a_control) & rainbow::status_carrier) != 0;
    rainbow::enable_interrupts();
    return carrier;
}

}  // namespace

std::optional<uint8_t> sys_port_input() {
    flow_duty();
    if (waiting_count == 0) {
        line_lost = !carrier_detected();
        return std::nullopt;
    }
    const uint8_t c = ring[take_position];
    take_position = static_cast<uint16_t>((take_position + 1) % receive_ring_size);
    waiting_count = static_cast<uint16_t>(waiting_count - 1);
    return c;
}

}  // namespace tarnel
