#pragma once
// The main command loop and the way out of the program.

namespace tarnel {

// Prompts, reads and runs commands until one asks the program to end.
void run_main_loop();

// The exit steps: the port given back, the start-up drive current again; then the program
// ends with its exit status.
[[noreturn]] void leave_program();

// The keyboard's input has ended for good (the host asked the program to end, or a keyboard
// that is no terminal is at its end): the program ends as EXIT would.
void end_at_input_end();

}  // namespace tarnel
