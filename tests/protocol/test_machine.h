#pragma once
// A small machine for the protocol tests: a scripted serial line, a keyboard, a virtual clock
// and a screen with cursor addressing (or, switched off, the running log of a build without
// it). It provides the system layer, the DOS services and the transfer-file hook that the
// protocol code calls.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace protocol_test {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;

struct ScriptStep {
    enum Kind { port, key, silence } kind;
    uint8_t value;
    long polls;  // silence: polls with nothing waiting
};

struct TestMachine {
    // The line and the keyboard, consumed in order as the program polls.
    std::deque<ScriptStep> script;
    // Once the script is done, this many idle polls pass before a Return ends the wait, so a
    // test that expects another way out still ends.
    long idle_polls_before_return = 1'000'000;
    long idle_polls = 0;
    bool ran_dry = false;

    // Virtual clock in hundredths of a second since midnight, advanced a hundredth on every
    // port poll.
    long clock = 0;
    // The BIOS event wait that runs: its byte and the clock at its end.
    volatile uint8_t* event_flag = nullptr;
    long event_end = 0;

    std::vector<uint8_t> sent;  // every character given to the port
    int accept_outputs = -1;    // >= 0: the port refuses characters after that many
    int input_flushes = 0;
    int file_aborts = 0;

    bool addressable = true;
    char screen[screen_rows][screen_columns];
    int row = 0;
    int column = 0;
    std::string console;  // everything written to the console, in order
    std::vector<std::pair<int, int>> positions;

    void reset();
    void arrive(std::initializer_list<uint8_t> bytes) { arrive(std::vector<uint8_t>(bytes)); }
    void arrive(const std::vector<uint8_t>& bytes);
    void press(uint8_t key);
    void wait_polls(long polls);
    void set_time(int hours, int minutes, int seconds, int hundredths);

    std::string row_text(int r) const;  // without trailing blanks
    void write(uint8_t c);
};

extern TestMachine machine;

// Settings, protocol state, packets, counters, process and system state back to their
// defaults, and a fresh machine.
void reset_all();

// A frame for the given fields as build_packet_frame makes it with the current settings.
std::vector<uint8_t> frame_of(uint8_t type, uint16_t sequence, const std::string& data);

}  // namespace protocol_test
