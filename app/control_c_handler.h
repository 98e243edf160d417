#pragma once
// The program's Control-C exit (interrupt 23h), installed at start-up.

namespace tarnel {

// Keeps the handler in force as the previous one and installs the program's own.
void install_control_c_handler();

// The installed handler: with debug on, the previous handler runs instead; otherwise the
// current command is marked as interrupted and the interrupted code goes on.
void control_c_handler();

}  // namespace tarnel
