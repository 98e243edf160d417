#pragma once
// The devices every emulated PC has.

#include <cstddef>

#include "platform/dos/devices.h"

namespace dos {

// The keyboard and screen. Reading takes a whole line with echo and backspace, as MS-DOS's
// CON does, and hands it out with CR LF at its end.
class ConsoleDevice : public Device {
  public:
    Result<uint16_t> read(uint8_t* buffer, uint16_t count) override;
    Result<uint16_t> write(const uint8_t* data, uint16_t count) override;
    bool input_ready() override;
    bool input_ended() override;

  private:
    static constexpr size_t line_size = 128;
    void read_line();

    uint8_t line_[line_size + 2];
    size_t take_ = 0;
    size_t end_ = 0;
};

class NulDevice : public Device {
  public:
    Result<uint16_t> read(uint8_t*, uint16_t) override { return {0, 0}; }
    Result<uint16_t> write(const uint8_t*, uint16_t count) override { return {count, 0}; }
    bool input_ready() override { return false; }
};

// COM1 or COM2: the host line of that port. The control channel reads what has arrived
// without waiting; the control string 06h 08h sends a break.
class ComDevice : public Device {
  public:
    explicit ComDevice(int port) : port_(port) {}
    bool available() override;
    void opened() override;
    Result<uint16_t> read(uint8_t* buffer, uint16_t count) override;
    Result<uint16_t> write(const uint8_t* data, uint16_t count) override;
    bool input_ready() override;
    Result<uint16_t> read_control(uint8_t* buffer, uint16_t count) override;
    Result<uint16_t> write_control(const uint8_t* data, uint16_t count) override;

  private:
    int port_;
};

// Where the standard error handle writes: the host's standard error. It has no name to be
// opened by.
class StandardErrorDevice : public Device {
  public:
    Result<uint16_t> read(uint8_t*, uint16_t) override { return {0, 0}; }
    Result<uint16_t> write(const uint8_t* data, uint16_t count) override;
    bool input_ready() override { return false; }
};

// PRN: what --printer names (or nothing).
class PrinterDevice : public Device {
  public:
    Result<uint16_t> read(uint8_t*, uint16_t) override { return {0, 0}; }
    Result<uint16_t> write(const uint8_t* data, uint16_t count) override;
    bool input_ready() override { return false; }
};

}  // namespace dos
