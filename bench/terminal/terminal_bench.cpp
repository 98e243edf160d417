// The Rainbow's terminal against tmux: plain text and escape-heavy text (a cursor position and
// a rendition for every cell), each through CONNECT (host text on the program's COM1 pty, the
// program's screen read as fast as it comes) and through tmux (cat of the same text in a pane
// of the same size, on a pty of tmux's own). tmux's rate moves from run to run, so the two
// take turns several times and the medians are compared. Prints each run's rates, the medians,
// their ratio and the target (CONNECT at least half tmux's rate for plain text, a third for
// escape-heavy), and the program's CPU per character and per scrolled line.
//
// An argument names another build of the program to measure (an older one, to compare).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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
    // A server of its own for every run: a new one on the socket of one that is still going
    // away would not come up.
    static int runs = 0;
    auto run = [](const std::string& file) {
        const std::string socket =
            "terminal-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
        const std::string server = "tmux -L " + socket + " -f /dev/null ";
        const auto start = bench::Clock::now();
        const std::string command =
            server + "new-session -d -x 80 -y 24 'cat " + file + "; tmux -L " + socket +
            " wait-for -S shown; sleep 60' && timeout 120 " + server + "wait-for shown";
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

const char* program_path = PROGRAM;

Through through_connect(const std::string& text) {
    bench::Program program;
    if (!program.start(program_path)) {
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void print_rates(const char* name, const std::vector<double>& rates) {
    std::printf("  %-8s", name);
    for (double rate : rates) {
        std::printf(" %5.1f", rate);
    }
    std::printf("  MB/s\n");
}

struct Runs {
    std::vector<double> tmux;     // MB/s
    std::vector<double> connect;  // MB/s
    std::vector<double> cpu;      // CONNECT's seconds of CPU
    std::vector<double> seconds;  // CONNECT's seconds
};

// tmux and CONNECT by turns; false when a run was not measured.
bool run_by_turns(const std::string& text, const std::string& path, const std::string& empty_path,
                  int turns, Runs& runs) {
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    for (int turn = 0; turn < turns; ++turn) {
        const double tmux = tmux_seconds(path, empty_path);
        const Through connect = through_connect(text);
        if (tmux <= 0 || connect.seconds <= 0) {
            std::printf("  not measured (tmux %.3f s, CONNECT %.3f s)\n", tmux, connect.seconds);
            return false;
        }
        runs.tmux.push_back(megabytes / tmux);
        runs.connect.push_back(megabytes / connect.seconds);
        runs.cpu.push_back(connect.cpu);
        runs.seconds.push_back(connect.seconds);
    }
    return true;
}

void compare(const char* name, const std::string& text, int turns, double target) {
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
    std::printf("%s, %.1f MB, %d runs each:\n", name, static_cast<double>(text.size()) / 1e6,
                turns);
    Runs runs;
    const bool measured = run_by_turns(text, path, empty_path, turns, runs);
    ::unlink(path);
    ::unlink(empty_path);
    if (!measured) {
        return;
    }
    print_rates("tmux", runs.tmux);
    print_rates("CONNECT", runs.connect);
    const double tmux = median(runs.tmux);
    const double connect = median(runs.connect);
    const double cpu = median(runs.cpu);
    const double ratio = connect / tmux;
    std::printf(
        "  medians: tmux %.1f MB/s, CONNECT %.1f MB/s (%.0f%% of a core): %.2f of tmux's "
        "rate, target %.2f %s\n",
        tmux, connect, 100.0 * cpu / median(runs.seconds), ratio, target,
        ratio >= target ? "met" : "NOT MET");
    std::printf("  CONNECT's CPU per character: %.0f ns",
                1e9 * cpu / static_cast<double>(text.size()));
    if (name[0] == 'p') {
        std::printf(", per scrolled line: %.2f us", 1e6 * cpu / plain_lines);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        program_path = argv[1];
    }
    compare("plain text", plain_text(), 5, 0.5);
    compare("escape-heavy text", escape_heavy_text(), 3, 1.0 / 3);
    return 0;
}
