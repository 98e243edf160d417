// The Rainbow's terminal against tmux: plain text and escape-heavy text (a cursor position and
// a rendition for every cell), each through CONNECT (host text on the program's COM1 pty, the
// program's screen read as fast as it comes) and through tmux (cat of the same text in a pane
// of the same size, on a pty of tmux's own), in the same run. Prints the rates, their ratios
// and the targets (CONNECT at least half tmux's rate for plain text, a third for
// escape-heavy), and the program's CPU per scrolled line.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/terminal/bench_session.h"

namespace {

constexpr char end_marker[] = "END-OF-TEXT";
constexpr int plain_lines = 100000;

std::string plain_text() {
    std::string text;
    for (int line = 0; line < plain_lines; ++line) {
        text +=
            "line " + std::to_string(line) + " of the fast host's text, with some more words\r\n";
    }
    return text;
}

std::string escape_heavy_text() {
    std::string text;
    for (int screen = 0; text.size() < 4'000'000; ++screen) {
        for (int row = 1; row <= 24; ++row) {
            for (int column = 1; column <= 80; column += 4) {
                text += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[" +
                        ((row + column + screen) % 3 == 0 ? "1;7" : "0") + "m" +
                        static_cast<char>('a' + (row * column + screen) % 26) + "=\x1b[0m";
            }
        }
    }
    return text + "\x1b[24;1H\r\n";
}

double seconds_since(bench::Clock::time_point start) {
    return std::chrono::duration<double>(bench::Clock::now() - start).count();
}

// Seconds that tmux takes to show the file in a new pane, less its start-up (the same with an
// empty file).
double tmux_seconds(const std::string& path, const std::string& empty_path) {
    auto run = [](const std::string& file) {
        const std::string server =
            "tmux -L terminal-bench-" + std::to_string(::getpid()) + " -f /dev/null ";
        const auto start = bench::Clock::now();
        const std::string command = server + "new-session -d -x 80 -y 24 'cat " + file +
                                    "; tmux -L terminal-bench-" + std::to_string(::getpid()) +
                                    " wait-for -S shown; sleep 60' && timeout 120 " + server +
                                    "wait-for shown";
        const bool shown = std::system(command.c_str()) == 0;
        const double seconds = seconds_since(start);
        std::system((server + "kill-server 2>/dev/null").c_str());
        return shown ? seconds : -1.0;
    };
    // A tmux server that did not come up is tried again.
    auto measured = [&](const std::string& file) {
        double seconds = -1.0;
        for (int attempt = 0; attempt < 3 && seconds < 0; ++attempt) {
            seconds = run(file);
        }
        return seconds;
    };
    const double empty = measured(empty_path);
    const double full = measured(path);
    return full < 0 || empty < 0 ? -1.0 : full - empty;
}

struct Through {
    double seconds = -1;
    double cpu = 0;
};

Through through_connect(const std::string& text) {
    bench::Program program;
    if (!program.start(PROGRAM)) {
        return {};
    }
    program.type("connect\r");
    program.wait_for("C to return to PC]", 10);
    const double cpu_before = bench::cpu_seconds(program.pid);
    const auto start = bench::Clock::now();
    const bool shown = program.pump(text + end_marker, end_marker, 300);
    Through result = {shown ? seconds_since(start) : -1.0,
                      bench::cpu_seconds(program.pid) - cpu_before};
    program.stop();
    return result;
}

void compare(const char* name, const std::string& text, double target) {
    char path[] = "/tmp/terminal-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    char empty_path[] = "/tmp/terminal-bench-empty-XXXXXX";
    const int empty_fd = ::mkstemp(empty_path);
    if (fd < 0 || empty_fd < 0 || ::write(fd, text.data(), text.size()) < 0) {
        std::fprintf(stderr, "no temporary file\n");
        return;
    }
    ::close(fd);
    ::close(empty_fd);
    const double tmux = tmux_seconds(path, empty_path);
    const Through connect = through_connect(text);
    ::unlink(path);
    ::unlink(empty_path);
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    if (tmux <= 0 || connect.seconds <= 0) {
        std::printf("%s: not measured (tmux %.3f s, CONNECT %.3f s)\n", name, tmux,
                    connect.seconds);
        return;
    }
    const double ratio = tmux / connect.seconds;
    std::printf(
        "%s, %.1f MB: tmux %.1f MB/s, CONNECT %.1f MB/s (%.0f%% of a core): %.2f of "
        "tmux's rate, target %.2f %s\n",
        name, megabytes, megabytes / tmux, megabytes / connect.seconds,
        100.0 * connect.cpu / connect.seconds, ratio, target, ratio >= target ? "met" : "NOT MET");
    if (text.size() > 0 && name[0] == 'p') {
        std::printf("  CPU per scrolled line in CONNECT: %.2f us\n",
                    1e6 * connect.cpu / plain_lines);
    }
    std::fflush(stdout);
}

}  // namespace

int main() {
    compare("plain text", plain_text(), 0.5);
    compare("escape-heavy text", escape_heavy_text(), 1.0 / 3);
    return 0;
}
