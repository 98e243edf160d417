#pragma once
// The state of the emulated DOS shared by its service files. Not for the programs.

#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"
#include "platform/host/host.h"

namespace dos {

constexpr int drive_count = 26;
constexpr uint8_t program_drive = 25;  // Z:, the DOS's own

struct Machine {
    host::Host* host = nullptr;
    host::Console* installed_console = nullptr;  // in front of the host's, when a build put one
    Version version = {3, 30};
    uint8_t* disk_transfer_area = nullptr;
    InterruptHandler vectors[256] = {};
    std::string drive_roots[drive_count];  // resolved host directories; empty: no drive
    uint8_t current_drive = 0;
    InterruptHandler input_end_handler = nullptr;
    volatile uint8_t* event_flag = nullptr;  // of the event wait that runs
};

Machine& machine();
host::Console& console();

// One "nothing waiting" answer: lets the host wait a little.
void idle();
// Sets the event wait's byte once its interval has ended.
void note_event_end();
// The end of the keyboard input: the program's input end handler, then the program's end.
[[noreturn]] void end_of_input();

// Each service file that keeps state resets it here when the machine starts.
void reset_handles();
void reset_fcb_files();
void reset_searches();
void reset_listings();
// After reset_exec_state: writes the running program's prefix and environment into memory.
void reset_program_segment_prefix(const std::string& command_tail);

}  // namespace dos
