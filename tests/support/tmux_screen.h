#pragma once
// What a real terminal shows for a byte stream: the stream is written into a fresh detached
// tmux pane of a fixed size, and the pane is read back.

#include <optional>
#include <string>
#include <vector>

namespace tarnel::test {

struct TmuxScreen {
    std::vector<std::string> rows;  // trailing blanks removed
    // The rows with their renditions and character sets as tmux gives them (SGR, SO, SI).
    std::vector<std::string> styled_rows;
    int cursor_row = 0;
    int cursor_column = 0;  // the width while a wrap is pending
};

bool tmux_available();

// What a shell command writes on its standard output.
std::string command_output(const std::string& command);

// Nothing when tmux could not be run or did not show the whole stream in time.
std::optional<TmuxScreen> show_in_tmux(const std::string& bytes, int rows, int columns);

}  // namespace tarnel::test
