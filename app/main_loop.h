#pragma once
// The main command loop and the way out of the program.

namespace tarnel {

// Prompts, reads and runs commands until one asks the program to end.
void run_main_loop();

// The exit steps: the port given back, the start-up drive current again.
void leave_program();

}  // namespace tarnel
