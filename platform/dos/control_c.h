#pragma once
// The MS-DOS Control-C check of the console functions 01h, 02h, 08h, 09h, 0Bh (and handle I/O on
// CON): a Control-C that is seen shows "^C" and a new line, then calls the interrupt 23h
// handler in force. When the handler returns, the function goes on as if nothing happened.

namespace dos {

// Looks at the keyboard for a waiting Control-C (as output functions do).
void check_control_c();
// A Control-C was read or seen: "^C", CR LF, interrupt 23h.
void control_c_detected();

}  // namespace dos
