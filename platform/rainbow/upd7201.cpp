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

uint8_t Upd7201::take_received() {
    if (fifo_count_ == 0) {
        return 0;
    }
    waiting_seen_ = false;
    const uint8_t c = static_cast<uint8_t>(fifo_[fifo_first_]);
    fifo_first_ = fifo_first_ + 1 < fifo_size ? fifo_first_ + 1 : 0;
    --fifo_count_;
    ++taken_count_;
    // Mostly the line has the next character read already and it fills the place just freed:
    // that one without a loop.
    if (arrivals_left_ > 0 && from_line_taken_ < from_line_count_) {
        put_in_fifo(from_line_[from_line_taken_++]);
        --arrivals_left_;
    }
    if (fifo_count_ < fifo_size) {
        let_arrive();
    }
    return c;
}

void Upd7201::open_arrivals(int most) {
    arrivals_opened_ = most;
    arrivals_left_ = most;
    let_arrive();
}

int Upd7201::close_arrivals() {
    const int came = arrivals_opened_ - arrivals_left_;
    arrivals_opened_ = 0;
    arrivals_left_ = 0;
    return came;
}

void Upd7201::let_arrive() {
    while (arrivals_left_ > 0 && fifo_count_ < fifo_size) {
        if (from_line_taken_ == from_line_count_ && !read_line()) {
            return;
        }
        put_in_fifo(from_line_[from_line_taken_++]);
        --arrivals_left_;
    }
}

bool Upd7201::read_line() {
    if (line_ == nullptr) {
        return false;
    }
    from_line_count_ = static_cast<int>(line_->read(from_line_, sizeof from_line_));
    from_line_taken_ = 0;
    look_at_line();  // a read finds a line lost, or one back
    return from_line_count_ > 0;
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

void Upd7201::transmit(uint8_t c) {
    if (line_ == nullptr) {
        transmit_empty_ = false;
        return;
    }
    line_->write(&c, 1);  // a line that fails loses the character, as a wire would
    look_at_line();
    transmit_empty_ = true;
    transmit_interrupt_ = (a_.registers[1] & 0x02) != 0;
}

void Upd7201::receive(uint8_t c) {
    if (fifo_count_ == fifo_size) {
        overrun_ = true;
        return;
    }
    put_in_fifo(c);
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
    if (channel_b_pending_ == 0) {
        return cause_none;
    }
    for (uint8_t cause = cause_b_transmit; cause <= cause_b_special; ++cause) {
        if (channel_b_pending_ & 1u << cause) {
            return static_cast<InterruptCause>(cause);
        }
    }
    return cause_none;
}

}  // namespace rainbow
