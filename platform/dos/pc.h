#pragma once
// The emulated PC as a whole: the runner a program's main() calls, the machine's settings,
// and what a build may attach to it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/dos.h"
#include "platform/host/host.h"

namespace dos {

// Parses the PC options, sets up the POSIX host (terminal in raw mode when standard input is
// one, the lines of --com1/--com2), runs program, and restores everything however the program
// ends. Returns the exit status: the program's, or 2 for a bad option (with a one-line usage
// message on stderr, before the terminal is touched). --version prints version.
int run_pc(int argc, char** argv, void (*program)(), const char* version = "");

// The end of the program: 4Ch, the default interrupt 23h handler, the end of keyboard input.
// Thrown through the program and caught where it was started; deliberately no std::exception,
// so that no handler of the program takes it for an error.
struct ProgramEnd {
    uint8_t exit_code;
};

// Runs program until it returns (exit status 0) or ends (its exit code).
int run_program(const std::function<void()>& program);

// ---- The machine's settings ----
struct PcConfig {
    std::string drives[26];     // host directory of each drive letter; empty: no drive
    uint8_t current_drive = 0;  // 0 = A
    Version version = {3, 30};  // as --dos gives it; below 2.0, 30h answers 0 (DOS 1)
    std::string command_tail;   // the command text, words joined with single blanks
};

// Makes host the machine's host and starts the emulated DOS afresh: no handle beyond the five
// standard ones, the default interrupt 23h handler, the disk transfer area at offset 80h of
// the program segment prefix.
void start_machine(host::Host& host, const PcConfig& config);
void stop_machine();
host::Host& machine_host();
// The machine's clock in hundredths of a second since midnight, and the hundredths gone by
// since such a reading, midnight passed included.
uint32_t clock_hundredths();
uint32_t hundredths_since(uint32_t reading);

// Drive letter L ('A' to 'Y'; Z is the DOS's own) becomes the host directory; false when it
// is no directory.
bool map_drive(char letter, const std::string& directory);
void set_reported_version(Version version);
void set_command_tail(const std::string& text);

// Puts console in front of the host's keyboard and screen, for a build whose machine has a
// console of its own (the HP-150's escapes); nullptr takes it away. Every start of the machine
// takes it away too. It must live as long as it is installed.
void install_console(host::Console* replacement);

// For a build that draws a full screen of its own: the host terminal's alternate screen holds it
// from now on while the program runs, and the user's screen comes back at every way out, with
// the names of the lines told again after it.
void use_alternate_screen();

// The host line wired to COM1 (port 1) or COM2 (port 2), for a build that drives the serial
// hardware itself; nullptr when none is.
host::Line* com_line(int port);

}  // namespace dos
