#include "platform/rainbow/upd7201.h"

namespace rainbow {

namespace {

// Commands of write register 0, bits 3 to 5.
enum Command : uint8_t {
    command_null = 0,
    command_reset_status = 2,
    command_channel_reset = 3,
    command_reset_transmit_interrupt = 5,
    command_error_reset = 6,
    command_end_of_interrupt = 7,
};

}  // namespace

void Upd7201::reset() {
    a_ = Channel{};
    b_ = Channel{};
    a_.registers[1] = firmware_interrupt_enables;
    fifo_count_ = 0;
    overrun_ = false;
    transmit_empty_ = line_ != nullptr;
    transmit_interrupt_ = false;
    status_interrupt_ = false;
    channel_b_pending_ = 0;
}

void Upd7201::write(uint8_t port, uint8_t value) {
    if (port == port::channel_a_data) {
        transmit(value);
    } else if (port == port::channel_a_control) {
        write_control(a_, true, value);
    } else if (port == port::channel_b_control) {
        write_control(b_, false, value);
    }
}

uint8_t Upd7201::read(uint8_t port) {
    if (port == port::channel_a_data) {
        if (fifo_count_ == 0) {
            return 0;
        }
        const uint8_t c = fifo_[0];
        for (int i = 1; i < fifo_count_; ++i) {
            fifo_[i - 1] = fifo_[i];
        }
        --fifo_count_;
        return c;
    }
    Channel& channel = port == port::channel_a_control ? a_ : b_;
    const uint8_t value = read_register(channel, port == port::channel_a_control);
    channel.pointer = 0;
    return value;
}

// A write with the pointer at 0 selects the next register and gives a command; any other
// write goes to the selected register and points back at 0.
void Upd7201::write_control(Channel& channel, bool channel_a, uint8_t value) {
    if (channel.pointer != 0) {
        channel.registers[channel.pointer] = value;
        channel.pointer = 0;
        return;
    }
    channel.pointer = value & 0x07;
    command(channel_a, static_cast<uint8_t>(value >> 3 & 0x07));
}

void Upd7201::command(bool channel_a, uint8_t code) {
    if (!channel_a) {
        if (code == command_reset_status || code == command_reset_transmit_interrupt ||
            code == command_error_reset) {
            channel_b_pending_ = 0;
        }
        return;
    }
    switch (code) {
        case command_reset_status:
            status_interrupt_ = false;
            break;
        case command_channel_reset:
            fifo_count_ = 0;
            overrun_ = false;
            transmit_interrupt_ = false;
            status_interrupt_ = false;
            break;
        case command_reset_transmit_interrupt:
            transmit_interrupt_ = false;
            break;
        case command_error_reset:
            overrun_ = false;
            break;
        default:  // null; end of interrupt needs nothing from a controller that nests none
            break;
    }
}

uint8_t Upd7201::read_register(const Channel& channel, bool channel_a) const {
    if (!channel_a) {
        return channel.pointer == 2 ? static_cast<uint8_t>(pending_cause()) : 0;
    }
    if (channel.pointer == 1) {
        return overrun_ ? status_overrun : 0;
    }
    if (channel.pointer == 0) {
        const bool carrier = line_ == nullptr || !line_->lost();  // nothing wired loses nothing
        return static_cast<uint8_t>((fifo_count_ > 0 ? status_receive_available : 0) |
                                    (transmit_empty_ ? status_transmit_empty : 0) |
                                    (carrier ? status_carrier : 0));
    }
    return 0;
}

void Upd7201::transmit(uint8_t c) {
    if (line_ == nullptr) {
        transmit_empty_ = false;
        return;
    }
    line_->write(&c, 1);  // a line that fails loses the character, as a wire would
    transmit_empty_ = true;
    transmit_interrupt_ = (a_.registers[1] & 0x02) != 0;
}

void Upd7201::receive(uint8_t c) {
    if (fifo_count_ == fifo_size) {
        overrun_ = true;
        return;
    }
    fifo_[fifo_count_++] = c;
}

// Channel A before channel B; within a channel, receiving before transmitting before status.
InterruptCause Upd7201::pending_cause() const {
    if (receive_interrupts_on()) {
        if (overrun_) {
            return cause_a_special;
        }
        if (fifo_count_ > 0) {
            return cause_a_receive;
        }
    }
    if (transmit_interrupt_) {
        return cause_a_transmit;
    }
    if (status_interrupt_) {
        return cause_a_status;
    }
    for (uint8_t cause = cause_b_transmit; cause <= cause_b_special; ++cause) {
        if (channel_b_pending_ & 1u << cause) {
            return static_cast<InterruptCause>(cause);
        }
    }
    return cause_none;
}

}  // namespace rainbow
