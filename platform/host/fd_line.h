#pragma once
// A serial line over a host descriptor: a serial device, a pseudo-terminal, a socket or an
// inherited descriptor. Reads are buffered and never wait. Writes are buffered too, so that a
// packet sent one character at a time leaves in one write: what is held goes out before the
// line is looked at for input (read, input_ready), before a break or a speed change, when the
// buffer fills, and with flush() (the host's idle wait calls it), so holding adds no latency.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host/host.h"
#include "platform/host/line_buffer.h"
#include "platform/host/line_codec.h"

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

    // From now on the data goes through the codec, and the codec's messages go out.
    void set_codec(std::unique_ptr<LineCodec> codec);

    // Sends what the writes hold; false when the line failed.
    bool flush();
    // Takes what has arrived when the host has seen the line ready.
    void take_ready_input() {
        if (!io_.has_input() && !ended_) {
            read_available();
        }
    }

    int fd() const { return fd_; }
    bool buffered() const { return io_.has_input(); }
    // The far end went away (end of file, hang-up, a failed write): nothing more will arrive.
    bool ended() const { return ended_; }

  protected:
    int kept_fd() const { return kept_fd_; }

  private:
    static constexpr long answer_wait_us = 1000;
    static constexpr size_t encode_chunk = 256;
    static constexpr long break_ms = 250;
    bool fill();
    // Sends what is held; whether input is buffered or has come.
    bool look();
    // The read of fill, when the descriptor is known to be readable.
    bool read_available();
    // Every byte to the descriptor, never raising SIGPIPE on a socket.
    bool send(const uint8_t* data, size_t count);
    // Bytes as they go on the wire, held with the rest.
    bool write_wire(const uint8_t* data, size_t count);
    // The codec's waiting messages, held with the rest.
    bool write_messages();

    std::unique_ptr<LineCodec> codec_;

    int fd_;
    bool is_socket_;
    int kept_fd_;
    bool ended_ = false;
    LineBuffer io_;
    long sent_at_us_ = -answer_wait_us;  // when held output last left
};

// The termios speed for a baud rate; false when the host has none for it.
bool set_line_speed(int fd, uint32_t baud);

}  // namespace host
