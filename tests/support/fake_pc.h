#pragma once
// FakePc: the emulated PC's host for tests. Construct one, and for its lifetime every dos::
// service runs against it instead of the real terminal, lines and clock:
//
//     FakePc pc;                          // drive A: is a fresh temporary directory, current
//     pc.type("set baud 9600\r");         // keystrokes, read in order by 01h/06h/07h/08h
//     int status = pc.run(program);       // runs until the program ends or input runs out
//     EXPECT_EQ(pc.screen(), "...");      // every byte written to the console, in order
//
// Keyboard. Keys typed with type() are read by the console functions in order. When the
// program waits for a key (01h, 07h, 08h, a read of CON) and none is left, the idle hooks get
// one chance to type more; if none comes, the program ends as at the end of keyboard input
// (exit status 0). Typed keys are not seen by the Control-C check of the output functions
// (02h, 09h): a test types a Control-C that the program reads as a key with type("\x03"), and
// one that MS-DOS itself should catch during console I/O with press_control_c().
//
// Time. A virtual clock, read by 2Ch. Every "nothing waiting" answer the program gets (06h
// without a key, 44h/06h not ready, a COM control-channel read with nothing, the wait inside
// a COM read) is an idle poll: it advances the clock by the idle step (10 ms) and calls the
// idle hooks, so time-outs pass at once and midnight can be crossed. When the program has
// gone on polling for the idle limit (10 virtual minutes by default) with no key left to read
// and no key or line byte taken meanwhile, it ends as at the end of keyboard input: every run
// finishes. An event wait's interval (15h/83h) passes on the same clock.
//
// Lines. com1() and com2() are in-memory lines. sent() is what the program wrote; deliver()
// queues bytes for it to read; on_write() is a scripted peer that sees every byte the program
// writes and may deliver an answer; on_idle() is called on every idle poll. set_connected(false)
// makes the port one that cannot be opened (3Dh of "COM1" fails, com_line() is nullptr).
//
// Files. Drive A: is a temporary directory, removed with the FakePc; add_drive() makes more.
// Files are real host files there, so a test can prepare and inspect them with write_file(),
// read_file() and files() (or any host means). Searches report files in name order.
//
// Only one FakePc may exist at a time.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/pc.h"
#include "platform/host/host.h"

class FakePc;

class FakeLine : public host::Line {
  public:
    // What the program wrote, in order.
    const std::string& sent() const { return sent_; }
    std::string take_sent();
    // Queues bytes for the program to read, after those still waiting.
    void deliver(std::string_view bytes);
    void deliver(const std::vector<uint8_t>& bytes);
    // Bytes delivered and not yet read.
    size_t waiting() const { return incoming_.size(); }
    // A scripted peer: called with every byte the program writes, after it is in sent().
    void on_write(std::function<void(uint8_t, FakeLine&)> peer) { on_write_ = std::move(peer); }
    // Called on every idle poll of the program.
    void on_idle(std::function<void(FakeLine&)> peer) { on_idle_ = std::move(peer); }
    // false: the port is wired to nothing and cannot be opened.
    void set_connected(bool connected) { connected_ = connected; }
    bool connected() const { return connected_; }
    // Breaks the program sent (44h/03h with 06h 08h, or a build's own means).
    int breaks() const { return breaks_; }
    // The last speed the program set; 0 when it set none.
    uint32_t speed() const { return speed_; }

    // host::Line
    size_t read(uint8_t* buffer, size_t count) override;
    bool input_ready() override { return !incoming_.empty(); }
    bool write(const uint8_t* data, size_t count) override;
    bool send_break() override;
    bool set_speed(uint32_t baud) override;

  private:
    friend class FakePc;
    explicit FakeLine(FakePc& pc) : pc_(pc) {}

    FakePc& pc_;
    std::string sent_;
    std::deque<uint8_t> incoming_;
    std::function<void(uint8_t, FakeLine&)> on_write_;
    std::function<void(FakeLine&)> on_idle_;
    bool connected_ = true;
    int breaks_ = 0;
    uint32_t speed_ = 0;
};

class FakePc : public host::Host {
  public:
    static constexpr uint32_t idle_step = 1;                       // hundredths: 10 ms
    static constexpr uint32_t default_idle_limit = 10 * 60 * 100;  // hundredths: 10 minutes

    FakePc();
    ~FakePc() override;
    FakePc(const FakePc&) = delete;
    FakePc& operator=(const FakePc&) = delete;

    // Runs a program function under this PC; its exit status (0 when it returns, the code of
    // 4Ch, 0 at the end of keyboard input or from the default Control-C handler).
    int run(const std::function<void()>& program);

    // ---- Keyboard ----
    void type(std::string_view keys);
    // A Control-C that MS-DOS's own check sees at the next console function that checks
    // (01h, 02h, 08h, 09h, 0Bh, CON handle I/O): "^C", CR LF, then interrupt 23h. Pressed
    // later: that many checks pass before it is there.
    void press_control_c(int checks_before = 0) {
        ++control_c_pending_;
        control_c_delay_ = checks_before;
    }
    size_t keys_left() const { return keys_.size(); }
    // Called on every idle poll (and once when a key is waited for and none is left); may
    // type keys, deliver line bytes, change the clock.
    void on_idle(std::function<void(FakePc&)> hook) { on_idle_ = std::move(hook); }

    // ---- Screen ----
    const std::string& screen() const { return screen_; }
    std::string take_screen();
    // The screen's width as the console reports it (0, unknown, by default).
    void set_screen_columns(int columns) { screen_columns_ = columns; }

    // ---- Clock ----
    void set_time(int hours, int minutes, int seconds, int hundredths);
    void set_idle_limit(uint32_t hundredths) { idle_limit_ = hundredths; }
    unsigned long idle_polls() const { return idle_polls_; }

    // ---- Lines and printer ----
    FakeLine& com1() { return com1_; }
    FakeLine& com2() { return com2_; }
    const std::string& printer() const { return printer_; }
    // What the program wrote to MS-DOS's standard error handle.
    const std::string& errors() const { return errors_; }

    // ---- Drives and files ----
    // The host directory of a drive letter; empty when it is no drive.
    std::string drive_path(char letter) const;
    // A fresh temporary directory as drive letter (removed with the FakePc); returns it.
    std::string add_drive(char letter);
    // An existing host directory as drive letter.
    bool map_drive(char letter, const std::string& directory);
    // Host files of a drive's directory, by host name.
    void write_file(const std::string& name, std::string_view content, char drive = 'A');
    std::optional<std::string> read_file(const std::string& name, char drive = 'A') const;
    // The host names in a drive's directory, sorted.
    std::vector<std::string> files(char drive = 'A') const;

    // ---- The emulated DOS ----
    void set_dos_version(uint8_t major, uint8_t minor);
    // The command text after the PC options, as run_pc would build the tail from it.
    void set_command_tail(std::string_view text);

    // host::Host
    host::Console& console() override;
    host::Clock& clock() override;
    host::Line* line(int port) override;
    void printer_write(const uint8_t* data, size_t count) override;
    void error_write(const uint8_t* data, size_t count) override;
    void idle() override;
    void start_event_interval(uint32_t microseconds) override;
    void stop_event_interval() override { event_running_ = false; }
    bool event_interval_ended() override { return event_running_ && event_left_ == 0; }

  private:
    friend class FakeLine;
    class Keyboard;
    class VirtualClock;

    void run_idle_hooks();
    void note_input() { idle_for_ = 0; }
    std::string make_temporary_directory();

    std::deque<uint8_t> keys_;
    int control_c_pending_ = 0;
    int control_c_delay_ = 0;
    std::function<void(FakePc&)> on_idle_;
    std::string screen_;
    int screen_columns_ = 0;
    std::string printer_;
    std::string errors_;
    uint32_t now_ = 12 * 60 * 60 * 100;  // noon
    uint32_t idle_limit_ = default_idle_limit;
    uint32_t idle_for_ = 0;
    unsigned long idle_polls_ = 0;
    bool event_running_ = false;
    uint32_t event_left_ = 0;  // hundredths
    FakeLine com1_{*this};
    FakeLine com2_{*this};
    std::string drives_[26];
    std::vector<std::string> temporary_directories_;
    Keyboard* keyboard_;
    VirtualClock* clock_;
};
