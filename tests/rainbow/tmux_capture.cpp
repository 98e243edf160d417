/*
 * Shows a byte stream in a real tmux pane of 80 by 24 and reads back the rows and cursor position
 * it ends with. The stream and a feeder script go into a fresh temporary directory, and a detached
 * tmux session runs the script. The capture waits for the script's done file, since reading the
 * pane earlier could catch a half-drawn screen.
 */
#include "tests/rainbow/tmux_capture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace rainbow {

namespace {

// The pane writes the stream, then asks for a cursor report: tmux answers only after it has
// taken in everything before the question, so the file named done appears once the pane
// shows the whole stream.
constexpr const char* feeder_script =
    "stty raw -echo; cat \"$1\"; printf '\\033[6n'; "
    "while :; do c=$(dd bs=1 count=1 2>/dev/null); [ \"$c\" = R ] && break; done; "
    "touch \"$2\"; exec sleep 600";

// Gives the command's standard output; a failed start gives an empty string, and the exit status
// is dropped.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    return output;
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The process id keeps parallel test processes apart, the counter the calls within one process.
std::string unique_name() {
    static std::atomic<int> counter{0};
    return "rainbow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

bool tmux_available() {
    return ::system("tmux -V >/dev/null 2>&1") == 0;
}

std::optional<TerminalCapture> capture_in_tmux(const std::string& bytes) {
    char directory[] = "/tmp/rainbow-tmux-XXXXXX";
    if (::mkdtemp(directory) == nullptr) {
        return std::nullopt;
    }
    const std::string base = directory;
    const std::string script = base + "/feeder.sh", data = base + "/stream", done = base + "/done";
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // tmux starts.
    std::ofstream(script) << feeder_script;
    std::ofstream(data, std::ios::binary) << bytes;
    const std::string tmux = "tmux -L " + unique_name() + " -f /dev/null ";
    run(tmux + "new-session -d -x 80 -y 24 -s feed 'sh " + script + " " + data + " " + done + "'");
    // Gives up after 2000 waits of 10 ms, about 20 seconds; the result is then nullopt.
    for (int tries = 0; tries < 2000 && !exists(done); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::optional<TerminalCapture> capture;
    if (exists(done)) {
        capture.emplace();
        std::istringstream rows(run(tmux + "capture-pane -p -t feed"));
        for (std::string& row : capture->rows) {
            std::getline(rows, row);
            // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
            // erased.
            row.erase(row.find_last_not_of(' ') + 1);
        }
        std::istringstream cursor(run(tmux + "display -p -t feed '#{cursor_x} #{cursor_y}'"));
        cursor >> capture->cursor_x >> capture->cursor_y;
    }
    // Also reached after a timeout: the feeder's long sleep would otherwise keep the session
    // alive.
    run(tmux + "kill-server 2>/dev/null");
    run("rm -rf " + base);
    return capture;
}

}  // namespace rainbow
