#pragma once
// Shows a byte stream in a fresh 80x24 tmux pane and reads the pane back, to hold the
// console's screen model against a real terminal.

#include <optional>
#include <string>

namespace rainbow {

struct TerminalCapture {
    std::string rows[24];  // trailing blanks removed
    int cursor_x = 0;      // 80 while a wrap is pending
    int cursor_y = 0;
};

bool tmux_available();

// Nothing when tmux could not be run or did not settle.
std::optional<TerminalCapture> capture_in_tmux(const std::string& bytes);

}  // namespace rainbow
