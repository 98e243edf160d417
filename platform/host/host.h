#pragma once
// The narrow interface through which the emulated MS-DOS reaches the machine it runs on. The
// POSIX implementation lives beside this file; tests install a fake (tests/support/fake_pc.h).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace host {

// The keyboard and the screen.
class Console {
  public:
    virtual ~Console() = default;
    // A key if one is waiting; never blocks.
    virtual std::optional<uint8_t> poll_key() = 0;
    // Whether a key is waiting, leaving it where it is; never blocks.
    virtual bool key_waiting() = 0;
    // Blocks until a key comes; nothing at the end of the keyboard input.
    virtual std::optional<uint8_t> wait_key() = 0;
    // Takes the next waiting key if it is a Control-C: the check MS-DOS makes around console
    // output. Any other waiting key stays where it is.
    virtual bool take_control_c() = 0;
    virtual void write(const uint8_t* data, size_t count) = 0;
    // The screen's width in columns; 0 when the screen has none that is known (a file, a
    // pipe).
    virtual int columns() { return 0; }
    // The keyboard's input has ended (one that is no terminal read to its end, or a terminal
    // hung up) and none of it is left: no key will come. A keyboard that cannot end says no.
    virtual bool input_ended() { return false; }
};

// One serial line: a device, a pseudo-terminal, a socket or an inherited descriptor.
class Line {
  public:
    virtual ~Line() = default;
    // Up to count bytes that have arrived, without waiting; 0 when none has.
    virtual size_t read(uint8_t* buffer, size_t count) = 0;
    virtual bool input_ready() = 0;
    // Writes every byte (waiting while the line cannot take more); false on a line failure.
    virtual bool write(const uint8_t* data, size_t count) = 0;
    virtual bool send_break() = 0;
    // false when the line has no speed to set or refuses this one.
    virtual bool set_speed(uint32_t baud) = 0;
    // The far end has gone (end of file, a hang-up, a reset, a device unplugged): nothing
    // arrives and nothing is sent until the line is back. A lost device line is opened again
    // by itself once its path is there again.
    virtual bool lost() { return false; }
    // A use of the port begins: a lost line is opened or connected again now.
    virtual void reconnect() {}
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Local time of day in hundredths of a second, 0 to 8639999.
    virtual uint32_t hundredths_since_midnight() = 0;
};

constexpr uint32_t hundredths_per_day = 24u * 60 * 60 * 100;

// The whole machine as the emulated MS-DOS sees it.
class Host {
  public:
    virtual ~Host() = default;
    virtual Console& console() = 0;
    virtual Clock& clock() = 0;
    // The line wired to COM1 (port 1) or COM2 (port 2); nullptr when none is or it could not
    // be opened.
    virtual Line* line(int port) = 0;
    // What the program sends to PRN.
    virtual void printer_write(const uint8_t* data, size_t count) = 0;
    // What the program writes to MS-DOS's standard error handle.
    virtual void error_write(const uint8_t* data, size_t count) = 0;
    // Called on every "nothing waiting" answer the program gets (no key, no line input). The
    // host may block here briefly, until something arrives, so that a polling program stays
    // cheap.
    virtual void idle() = 0;
    // The interval of the AT BIOS event wait: it ends microseconds from now, and the idle wait
    // sleeps no longer than until then. Started again, it starts afresh.
    virtual void start_event_interval(uint32_t microseconds) = 0;
    virtual void stop_event_interval() = 0;
    // The interval started last has ended and was not stopped.
    virtual bool event_interval_ended() = 0;
    // The host has asked the program to end (SIGTERM, SIGHUP), and the keyboard has given the
    // Control-C that stops what the program was doing; no key will come any more.
    virtual bool end_requested() { return false; }
};

}  // namespace host
