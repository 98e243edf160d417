#pragma once
// Starting another program through MS-DOS: RUN, PUSH, DIRECTORY and SPACE under DOS 2, and the
// P escape command of CONNECT.

#include <cstddef>

namespace tarnel {

constexpr size_t work_buffer_size = 128;
constexpr size_t program_name_size = 20;  // 19 characters and a NUL

// Runs text: a program name, optionally followed by a blank and its arguments. Reports on the
// screen what went wrong ("Could not free memory", "Unable to execute program").
void run_program(const char* text, size_t length);

// PUSH's body: the command interpreter named by COMSPEC, with no arguments.
void push_command_interpreter();

}  // namespace tarnel
