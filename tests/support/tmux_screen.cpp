#include "tests/support/tmux_screen.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarnel::test {

namespace {

// The pane writes the stream, then asks for a cursor report: tmux answers only after it has
// taken in everything written before the question, so once the answer is read the pane shows
// the whole stream, and the pane tells its waiting server. It then stays as it is until the
// server is killed.
constexpr const char* feeder_script =
    "stty raw -echo; cat \"$1\"; printf '\\033[6n'; "
    "while :; do c=$(dd bs=1 count=1 2>/dev/null); [ \"$c\" = R ] && break; done; "
    "tmux wait-for -S shown; exec sleep 600";
constexpr const char* wait_limit = "timeout 30 ";

// A server of its own for each capture, so tests running at once do not meet.
std::string server_name() {
    static std::atomic<int> counter{0};
    return "tmux-screen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    return output;
}

bool tmux_available() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

std::optional<TmuxScreen> show_in_tmux(const std::string& bytes, int rows, int columns) {
    char directory[] = "/tmp/tarnel-tmux-XXXXXX";
    if (::mkdtemp(directory) == nullptr) {
        return std::nullopt;
    }
    const std::string base = directory;
    const std::string script = base + "/feeder.sh", data = base + "/stream";
    std::ofstream(script) << feeder_script;
    std::ofstream(data, std::ios::binary) << bytes;
    const std::string tmux = "tmux -L " + server_name() + " -f /dev/null ";
    command_output(tmux + "new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " -s feed 'sh " + script + " " + data + "'");
    const bool shown = std::system((wait_limit + tmux + "wait-for shown").c_str()) == 0;
    std::optional<TmuxScreen> screen;
    if (shown) {
        screen.emplace();
        std::istringstream pane(command_output(tmux + "capture-pane -p -t feed"));
        screen->rows.resize(static_cast<size_t>(rows));
        for (std::string& row : screen->rows) {
            std::getline(pane, row);
            row.erase(row.find_last_not_of(' ') + 1);
        }
        std::istringstream styled(command_output(tmux + "capture-pane -p -e -t feed"));
        screen->styled_rows.resize(static_cast<size_t>(rows));
        for (std::string& row : screen->styled_rows) {
            std::getline(styled, row);
        }
        std::istringstream cursor(
            command_output(tmux + "display -p -t feed '#{cursor_y} #{cursor_x}'"));
        cursor >> screen->cursor_row >> screen->cursor_column;
    }
    command_output(tmux + "kill-server 2>/dev/null");
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return screen;
}

}  // namespace tarnel::test
