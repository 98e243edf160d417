#pragma once
// The NEC uPD7201 serial controller as the Rainbow wires it: channel A to the communications
// line, channel B (the printer port) with nothing of its own to report. Only what the
// programs use is there: the register pointer, read registers 0 (with the carrier, which the
// line drops while it is lost) and 1 of channel A and 2 of
// channel B (the interrupt cause, "status affects vector"), the commands of write register 0,
// write register 1's interrupt enables, a three-character receive FIFO with overrun, and the
// transmitter, which hands each character to the host line at once.
//
// While the machine lets the line bring characters (arrivals), every character the FIFO has
// room for comes from the line at once, also while the handler takes them, as on a line
// faster than the program; the line is read in blocks. The carrier is the line as it was at
// the last look_at_line(): at every read of the line, when the controller connects and after
// each character it sends (a failed write loses the line). Register 0 is read several times a
// character, and asking the host line costs far more than the read.
//
// Ports: 40h channel A data, 42h channel A control and status, 43h channel B control.

#include <cstdint>

#include "platform/host/host.h"

namespace rainbow {

namespace port {
constexpr uint8_t channel_a_data = 0x40;
constexpr uint8_t channel_a_control = 0x42;
constexpr uint8_t channel_b_control = 0x43;
}  // namespace port

// Read register 0.
constexpr uint8_t status_receive_available = 0x01;
constexpr uint8_t status_transmit_empty = 0x04;
constexpr uint8_t status_carrier = 0x08;  // DCD: the line is there (a lost line drops it)
// Read register 1.
constexpr uint8_t status_overrun = 0x20;

// Interrupt causes as read register 2 of channel B gives them.
enum InterruptCause : uint8_t {
    cause_b_transmit = 0,
    cause_b_status = 1,
    cause_b_receive = 2,
    cause_b_special = 3,
    cause_a_transmit = 4,
    cause_a_status = 5,
    cause_a_receive = 6,
    cause_a_special = 7,
    cause_none = 0xFF,
};

// Write register 1 as the firmware leaves it: interrupts on every received character and on
// an empty transmitter.
constexpr uint8_t firmware_interrupt_enables = 0x12;

class Upd7201 {
  public:
    static constexpr int fifo_size = 3;
    static constexpr int line_read_size = 256;  // characters read from the line at a time

    // The line may be nullptr: nothing is wired, and the transmitter never gets rid of a
    // character.
    void connect(host::Line* line) {
        line_ = line;
        look_at_line();
    }
    void reset();
    // Takes the carrier from the line: there unless the line is lost (nothing wired loses
    // nothing).
    void look_at_line() { carrier_ = line_ == nullptr || !line_->lost(); }

    // Inline: the receive interrupt's handler reaches the ports several times a character.
    void write(uint8_t port, uint8_t value) {
        if (port == port::channel_a_data) {
            transmit(value);
        } else if (port == port::channel_a_control) {
            write_control(a_, true, value);
        } else if (port == port::channel_b_control) {
            write_control(b_, false, value);
        }
    }
    uint8_t read(uint8_t port) {
        if (port == port::channel_a_data) {
            return take_received();
        }
        const bool channel_a = port == port::channel_a_control;
        Channel& channel = channel_a ? a_ : b_;
        const uint8_t value = read_register(channel, channel_a);
        if (channel_a && channel.pointer == 0) {
            waiting_seen_ = fifo_count_ > 0;
        }
        channel.pointer = 0;
        return value;
    }

    // A character arriving from the line; lost (overrun) when the FIFO is full.
    void receive(uint8_t c);
    // The line may bring up to most characters now, and as the FIFO empties, until
    // close_arrivals(), which tells how many came.
    void open_arrivals(int most);
    int close_arrivals();
    // Channel B events, which the Rainbow's own printer driver would raise.
    void raise_channel_b(InterruptCause cause) { channel_b_pending_ |= 1u << cause; }

    // The receive FIFO has no room for another character.
    bool full() const { return fifo_count_ == fifo_size; }
    int received_count() const { return fifo_count_; }
    // Characters taken from the data register since the reset.
    unsigned long taken_count() const { return taken_count_; }
    // Register 0 was read with a character waiting, and none was taken since: a handler that
    // returns now leaves it there.
    bool waiting_seen() const { return waiting_seen_; }

    InterruptCause pending_cause() const;
    bool interrupt_requested() const { return pending_cause() != cause_none; }

  private:
    struct Channel {
        uint8_t pointer = 0;
        uint8_t registers[8] = {};
    };

    // A write with the pointer at 0 selects the next register and gives a command (bits 3
    // to 5; 0, the null command, does nothing); any other write goes to the selected register
    // and points back at 0.
    void write_control(Channel& channel, bool channel_a, uint8_t value) {
        if (channel.pointer != 0) {
            channel.registers[channel.pointer] = value;
            channel.pointer = 0;
            return;
        }
        channel.pointer = value & 0x07;
        if ((value & 0x38) != 0) {
            command(channel_a, static_cast<uint8_t>(value >> 3 & 0x07));
        }
    }
    void command(bool channel_a, uint8_t code);
    uint8_t read_register(const Channel& channel, bool channel_a) const {
        if (!channel_a) {
            return channel.pointer == 2 ? static_cast<uint8_t>(pending_cause()) : 0;
        }
        if (channel.pointer == 1) {
            return overrun_ ? status_overrun : 0;
        }
        if (channel.pointer == 0) {
            return static_cast<uint8_t>((fifo_count_ > 0 ? status_receive_available : 0) |
                                        (transmit_empty_ ? status_transmit_empty : 0) |
                                        (carrier_ ? status_carrier : 0));
        }
        return 0;
    }
    uint8_t take_received();
    void put_in_fifo(uint8_t c) {
        const int last = fifo_first_ + fifo_count_;
        fifo_[last < fifo_size ? last : last - fifo_size] = static_cast<Held>(c);
        ++fifo_count_;
    }
    void let_arrive();
    // Reads from the line into from_line_; false when nothing came.
    bool read_line();
    void transmit(uint8_t c);
    bool receive_interrupts_on() const { return (a_.registers[1] & 0x18) != 0; }

    // Not a character type, so that a character put in the FIFO is not taken by the compiler
    // for a store into the counts beside it.
    enum class Held : uint8_t {};

    host::Line* line_ = nullptr;
    Channel a_;
    Channel b_;
    Held fifo_[fifo_size] = {};
    int fifo_first_ = 0;
    int fifo_count_ = 0;
    unsigned long taken_count_ = 0;
    int arrivals_opened_ = 0;
    int arrivals_left_ = 0;
    uint8_t from_line_[line_read_size] = {};
    int from_line_count_ = 0;
    int from_line_taken_ = 0;
    bool overrun_ = false;
    bool transmit_empty_ = true;
    bool carrier_ = true;
    bool waiting_seen_ = false;
    bool transmit_interrupt_ = false;
    bool status_interrupt_ = false;
    uint8_t channel_b_pending_ = 0;
};

}  // namespace rainbow
