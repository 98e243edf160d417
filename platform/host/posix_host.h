#pragma once
// The emulated PC's host on POSIX: the process's terminal (or whatever standard input and
// output are), the lines given with --com1 and --com2, the host clock, the printer file.

#include <memory>
#include <string>

#include "platform/host/fd_line.h"
#include "platform/host/host.h"
#include "platform/host/lasting_line.h"
#include "platform/host/posix_clock.h"
#include "platform/host/posix_console.h"

namespace host {

class PosixHost : public Host {
  public:
    PosixHost(int keyboard_fd, int screen_fd);
    ~PosixHost() override;

    Console& console() override { return console_; }
    Clock& clock() override { return clock_; }
    Line* line(int port) override;
    void printer_write(const uint8_t* data, size_t count) override;
    void error_write(const uint8_t* data, size_t count) override;
    void idle() override;
    void start_event_interval(uint32_t microseconds) override;
    void stop_event_interval() override { event_end_us_ = -1; }
    bool event_interval_ended() override;
    bool end_requested() override { return console_.end_taken() && !console_.buffered(); }

    // port 1 or 2.
    void set_line(int port, std::unique_ptr<LastingLine> line);
    void set_line(int port, std::unique_ptr<FdLine> line) {
        set_line(port, std::make_unique<LastingLine>(std::move(line)));
    }
    // Empty: printer output is discarded. The file is opened (for appending) at the first
    // output.
    void set_printer_file(const std::string& path) { printer_path_ = path; }

  private:
    void flush_lines();
    // The longest the idle wait may sleep (-1: until something comes), 0 when it must not.
    int sleep_limit_ms();

    PosixConsole console_;
    PosixClock clock_;
    std::unique_ptr<LastingLine> lines_[2];
    std::string printer_path_;
    int printer_fd_ = -1;
    unsigned long activity_seen_ = 0;
    unsigned empty_answers_ = 0;
    long event_end_us_ = -1;  // monotonic; -1: no interval runs
};

}  // namespace host
