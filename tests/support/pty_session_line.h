// A pseudo-terminal standing in for a serial line: the program under test opens the slave path
// (`--com1 /dev/pts/N`), the test is the far end on the master.
#pragma once

#include <string>

#include "tests/support/pty_session_stream.h"

namespace tarnel::test {

struct PtyLine {
    // What the program is told to open.
    std::string slave_path;
    // The far end of the line.
    PtyStream far_end;
    // An open slave descriptor, set to raw 8-bit mode: it keeps the line from hanging up
    // between the program's opens and keeps the slave's line discipline from echoing or
    // translating what the far end sends before the program has set its own mode. Reset it to
    // see the far end closed when the program closes the line.
    UniqueFd slave_hold;
};

// Throws std::runtime_error when no pseudo-terminal can be made.
PtyLine open_pty_line();

}  // namespace tarnel::test
