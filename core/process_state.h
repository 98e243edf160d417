#pragma once
// Process-wide state of the running program.

#include <cstdint>

namespace tarnel {

constexpr int path_value_size = 100;    // 99 characters and a NUL
constexpr int comspec_value_size = 43;  // 42 characters and a NUL
constexpr int disk_transfer_size = 128;

struct ProcessState {
    uint8_t dos_major = 0;  // 0 means DOS 1
    uint8_t exit_requested = 0;
    // The exit status: 1 when the last SEND, RECEIVE, GET, FINISH, BYE, LOGOUT or REMOTE
    // failed or was interrupted, else 0.
    uint8_t exchange_failed = 0;
    volatile uint8_t interrupt_flag = 0;  // 0, or 'C', 'E', 'X', 'Z'
    // A Control-C since a line last came from the keyboard or a file: interrupt_flag starts
    // afresh with every command, and a chain of macros reads no keys.
    volatile uint8_t control_c_in_macros = 0;
    char path_value[path_value_size] = "";
    char comspec_value[comspec_value_size] = "\\command.com";
    uint8_t disk_transfer_buffer[disk_transfer_size] = {};
};

extern ProcessState process;

void reset_process_state();

// Around each of the commands that exchange with the other side: the command counts as failed
// until its exchange ends well, and it ends well when it completed and nothing interrupted it
// (what the status screen shows as "Completed").
void begin_exchange();
void end_exchange(bool completed);

}  // namespace tarnel
