#pragma once
// A port whose line is lost ends every wait on it at once, whether the timer is on or off: the
// transfer, request or server session fails, and says why.

namespace tarnel {

// "COM1 line lost" or "COM2 line lost", for the current port, "$"-ended.
const char* lost_line_text();

// Where no status screen tells the end: "?Failed: COM1 line lost" on a new line, when the line
// is lost.
void show_lost_line();

}  // namespace tarnel
