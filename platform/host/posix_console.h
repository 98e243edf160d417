#pragma once
// The keyboard (a descriptor, normally 0) and the screen (normally 1) of the POSIX host.
//
// A program that polls writes the screen a few characters at a time and looks at the keyboard
// between them (MS-DOS's Control-C check does on every character). So that this costs no
// system call per character, screen output is held and sent when the buffer fills, when the
// oldest held byte is output_hold_ms old (at the host's idle wait, which a polling program
// reaches at every "nothing waiting", and which sleeps no longer than that while output is
// held: a program that writes its screen between two waits for the line costs no screen
// write per wait), before the console blocks for a key, before the
// terminal's modes are restored, and with flush(); and a look at the keyboard that finds
// nothing is not repeated within key_check_us. A key that has come is seen that much later at
// most.

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"
#include "platform/host/monotonic.h"

namespace host {

class PosixConsole : public Console {
  public:
    PosixConsole(int keyboard_fd, int screen_fd)
        : keyboard_fd_(keyboard_fd), screen_fd_(screen_fd) {}

    static constexpr int output_hold_ms = 10;
    static constexpr long key_check_us = 500;
    static constexpr long columns_check_us = 100000;

    ~PosixConsole() override { flush(); }

    std::optional<uint8_t> poll_key() override;
    bool key_waiting() override;
    std::optional<uint8_t> wait_key() override;
    bool take_control_c() override;
    void write(const uint8_t* data, size_t count) override;
    // Asked of the terminal at most every columns_check_us.
    int columns() override;
    bool input_ended() override;

    // Called before the console blocks waiting for a key (the host sends the lines' held
    // output then).
    void set_before_blocking(void (*hook)(void*), void* context) {
        before_blocking_ = hook;
        before_blocking_context_ = context;
    }

    // Sends the held screen output.
    void flush();
    // Sends it when it has been held output_hold_ms.
    void flush_if_old();
    bool holding() const { return held_ > 0; }
    // How long until the held output has been held output_hold_ms (0: it has).
    int ms_until_old() const;
    // Takes what the keyboard has now (the host saw it ready).
    void take_ready_keys() { fill(0); }
    // The host's wait saw the keyboard empty: a look within key_check_us need not ask again.
    void seen_empty() { last_empty_check_us_ = monotonic_us(); }

    int keyboard_fd() const { return keyboard_fd_; }
    bool buffered() const { return take_ < end_; }
    // The keyboard input has ended (end of file, hang-up); no key will come any more.
    bool ended() const { return ended_; }
    // The host's request to end the program has been turned into the keyboard's last key, a
    // Control-C.
    bool end_taken() const { return end_taken_; }
    // What follows on the screen starts on a line of its own (a host program, the shell).
    void end_line();

  private:
    static constexpr size_t buffer_size = 256;
    static constexpr size_t output_size = 4096;
    bool fill(int timeout_ms);
    // fill(0), unless the keyboard was found empty less than key_check_us ago.
    bool fill_unless_just_checked();
    uint8_t take();
    // Sends what is held and holds data afresh (or sends it too, when it would not fit).
    void hold_from_start(const uint8_t* data, size_t count);
    // The request to end, once: a Control-C, and then the end of the input.
    bool take_end_request();

    int keyboard_fd_;
    int screen_fd_;
    void (*before_blocking_)(void*) = nullptr;
    void* before_blocking_context_ = nullptr;
    bool ended_ = false;
    bool end_taken_ = false;
    bool at_line_start_ = true;
    uint8_t buffer_[buffer_size];
    size_t take_ = 0;
    size_t end_ = 0;
    long last_empty_check_us_ = 0;
    uint8_t output_[output_size];
    size_t held_ = 0;
    long held_since_us_ = 0;
    int columns_ = 0;
    long columns_checked_us_ = -columns_check_us;
};

}  // namespace host
