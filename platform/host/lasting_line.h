#pragma once
// A port's line as it lasts through its far end going away and coming back. When the
// connection under it ends (end of file, a hang-up, a reset, a failed write), the line is lost:
// its descriptor is closed at once (a TCP connection does not stay half-closed), it reads
// nothing and refuses writes. A device path is opened again as soon as it is there again,
// looked for at most every reopen_interval_ms while the line is asked about; a TCP line is
// connected again when the next use of the port begins (reconnect). The program's own
// pseudo-terminal and an inherited descriptor never come back.

#include <memory>
#include <string>

#include "platform/host/fd_line.h"
#include "platform/host/host.h"
#include "platform/host/line_open.h"

namespace host {

class LastingLine : public Line {
  public:
    static constexpr int reopen_interval_ms = 250;

    // open is the connection made at the start; port_name is "COM1" or "COM2".
    LastingLine(const LineSpec& spec, const char* port_name, std::unique_ptr<FdLine> open);
    // A line that cannot be opened again (tests, benchmarks).
    explicit LastingLine(std::unique_ptr<FdLine> open);

    size_t read(uint8_t* buffer, size_t count) override;
    bool input_ready() override;
    bool write(const uint8_t* data, size_t count) override;
    bool send_break() override;
    bool set_speed(uint32_t baud) override;
    bool lost() override;
    void reconnect() override;

    // The open connection; nullptr while the line is lost. An ended connection is dropped
    // here, and a lost device looked for when it is time.
    FdLine* connection();
    // Lost, and its device is looked for again: a wait on the line ends within
    // reopen_interval_ms to look.
    bool awaiting_device() const { return !open_ && spec_.kind == LineKind::device; }

  private:
    void open_again();

    LineSpec spec_;
    std::string port_name_;
    std::unique_ptr<FdLine> open_;
    long looked_at_us_ = 0;
};

}  // namespace host
