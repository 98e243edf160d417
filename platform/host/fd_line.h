#pragma once
// A serial line over a host descriptor: a serial device, a pseudo-terminal, a socket or an
// inherited descriptor. Reads are buffered and never wait.

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"

namespace host {

class FdLine : public Line {
  public:
    // Takes fd over and closes it (and the kept end, when there is one) at the end.
    FdLine(int fd, bool is_socket, int kept_fd = -1);
    ~FdLine() override;
    FdLine(const FdLine&) = delete;
    FdLine& operator=(const FdLine&) = delete;

    size_t read(uint8_t* buffer, size_t count) override;
    bool input_ready() override;
    bool write(const uint8_t* data, size_t count) override;
    bool send_break() override;
    bool set_speed(uint32_t baud) override;

    int fd() const { return fd_; }
    bool buffered() const { return take_ < end_; }
    // The far end went away (end of file, hang-up): nothing more will arrive.
    bool ended() const { return ended_; }

  private:
    static constexpr size_t buffer_size = 4096;
    bool fill();

    int fd_;
    bool is_socket_;
    int kept_fd_;
    bool ended_ = false;
    uint8_t buffer_[buffer_size];
    size_t take_ = 0;
    size_t end_ = 0;
};

// The termios speed for a baud rate; false when the host has none for it.
bool set_line_speed(int fd, uint32_t baud);

}  // namespace host
