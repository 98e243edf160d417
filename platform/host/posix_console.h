#pragma once
// The keyboard (a descriptor, normally 0) and the screen (normally 1) of the POSIX host.

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"

namespace host {

class PosixConsole : public Console {
  public:
    PosixConsole(int keyboard_fd, int screen_fd)
        : keyboard_fd_(keyboard_fd), screen_fd_(screen_fd) {}

    std::optional<uint8_t> poll_key() override;
    bool key_waiting() override;
    std::optional<uint8_t> wait_key() override;
    bool take_control_c() override;
    void write(const uint8_t* data, size_t count) override;

    int keyboard_fd() const { return keyboard_fd_; }
    bool buffered() const { return take_ < end_; }
    // The keyboard input has ended (end of file, hang-up); no key will come any more.
    bool ended() const { return ended_; }

  private:
    static constexpr size_t buffer_size = 256;
    bool fill(int timeout_ms);
    uint8_t take();

    int keyboard_fd_;
    int screen_fd_;
    bool ended_ = false;
    uint8_t buffer_[buffer_size];
    size_t take_ = 0;
    size_t end_ = 0;
};

class PosixClock : public Clock {
  public:
    uint32_t hundredths_since_midnight() override;
};

}  // namespace host
