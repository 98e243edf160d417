#pragma once
// The system layer the plain builds (generic and HP-150) share where their machines lack what
// the Rainbow has: no key codes to define, no HEATH-19 emulation, no line speed to read back.
// not_supported.cpp and key_names.cpp give those services for both; this is the answer each build
// also gives for a service of its own that it leaves out.

namespace tarnel {

// "Command not implemented." on a line of its own.
void show_command_not_implemented();

}  // namespace tarnel
