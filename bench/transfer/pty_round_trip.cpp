// The floor under a stop-and-wait transfer: two processes that do nothing but pass a
// packet-sized message one way and an acknowledgement-sized one back. Over a new pty pair, or
// over two given lines (the ends of a relay: the sending side opens the first, the answering
// side the second). Each side waits either in poll(2) on the line and an idle keyboard (the
// far end of a pty of its own, as a program run in a terminal watches its keyboard) or in a
// blocking read of the line alone (the least a wait can cost). Prints the time of one round trip
// and the CPU of each side per round trip, from /proc/self/schedstat.
//
// usage: pty_round_trip [--round-trips N] [--characters SENT,ANSWERED] [--lines A,B]
//                       [--wait poll|read|both]
//   --characters: all the characters of the round trips in each direction, spread evenly
//   over them (default 92 and 6 a round trip: a full data packet and its acknowledgement)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long packet_size = 92;  // a full data packet with its mark and end of line
constexpr long acknowledgement_size = 6;
constexpr long largest_message = 4096;

enum class Wait { poll_line_and_keyboard, read_line_alone };

struct Options {
    long round_trips = 100000;
    long sent = -1;  // characters in all; -1: packet_size a round trip
    long answered = -1;
    std::string line_a, line_b;  // empty: a new pty pair
    bool poll = true, read = true;
};

// The characters of round trip i when total are spread over count of them.
long share(long total, long count, long i) {
    return total * (i + 1) / count - total * i / count;
}

// Waits until count bytes came on fd.
bool take(Wait wait, int fd, int keyboard, long count) {
    char buffer[largest_message];
    for (long got = 0; got < count;) {
        if (wait == Wait::poll_line_and_keyboard) {
            pollfd watched[2] = {{keyboard, POLLIN, 0}, {fd, POLLIN, 0}};
            if (::poll(watched, 2, 10) < 0) {
                return false;
            }
            if ((watched[1].revents & POLLIN) == 0) {
                continue;
            }
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        got += n;
    }
    return true;
}

bool give(int fd, long count) {
    static char message[largest_message];
    std::memset(message, 'x', sizeof message);
    return count <= largest_message && ::write(fd, message, count) == count;
}

// CPU time of this process so far, in nanoseconds: the first field of its schedstat.
long long cpu_ns() {
    long long ns = 0;
    if (FILE* stat = std::fopen("/proc/self/schedstat", "r")) {
        if (std::fscanf(stat, "%lld", &ns) != 1) {
            ns = 0;
        }
        std::fclose(stat);
    }
    return ns;
}

void make_raw(int fd) {
    termios modes;
    if (::tcgetattr(fd, &modes) == 0) {
        ::cfmakeraw(&modes);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &modes);
    }
}

int open_line(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        make_raw(fd);
    }
    return fd;
}

// The two ends: a new raw pty pair, or the given lines.
bool open_ends(const Options& options, int& sending, int& answering) {
    if (options.line_a.empty()) {
        if (::openpty(&sending, &answering, nullptr, nullptr, nullptr) != 0) {
            return false;
        }
        make_raw(sending);
        make_raw(answering);
        return true;
    }
    sending = open_line(options.line_a);
    answering = open_line(options.line_b);
    return sending >= 0 && answering >= 0;
}

bool answer(Wait wait, const Options& options, int fd, int keyboard, long sent, long answered) {
    for (long i = 0; i < options.round_trips; ++i) {
        if (!take(wait, fd, keyboard, share(sent, options.round_trips, i)) ||
            !give(fd, share(answered, options.round_trips, i))) {
            return false;
        }
    }
    return true;
}

bool measure(Wait wait, const char* label, const Options& options) {
    int sending = -1, answering = -1, keyboard[2], report[2];
    if (!open_ends(options, sending, answering) ||
        ::openpty(&keyboard[1], &keyboard[0], nullptr, nullptr, nullptr) != 0 ||
        ::pipe(report) != 0) {
        std::perror("pty_round_trip");
        return false;
    }
    const long trips = options.round_trips;
    const long sent = options.sent >= 0 ? options.sent : trips * packet_size;
    const long answered = options.answered >= 0 ? options.answered : trips * acknowledgement_size;
    const pid_t child = ::fork();
    if (child == 0) {
        const long long start = cpu_ns();
        const bool answered_all = answer(wait, options, answering, keyboard[0], sent, answered);
        const long long used = cpu_ns() - start;
        ::write(report[1], &used, sizeof used);
        ::_exit(answered_all ? 0 : 1);
    }
    const long long cpu_start = cpu_ns();
    const auto start = std::chrono::steady_clock::now();
    bool carried = true;
    for (long i = 0; carried && i < trips; ++i) {
        carried = give(sending, share(sent, trips, i)) &&
                  take(wait, sending, keyboard[0], share(answered, trips, i));
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long sending_cpu = cpu_ns() - cpu_start;
    int status = 0;
    ::waitpid(child, &status, 0);
    long long answering_cpu = 0;
    const bool reported = ::read(report[0], &answering_cpu, sizeof answering_cpu) > 0;
    for (int fd : {sending, answering, keyboard[0], keyboard[1], report[0], report[1]}) {
        ::close(fd);
    }
    if (!carried || !reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pty_round_trip: the line failed\n");
        return false;
    }
    std::printf(
        "%s: %ld round trips of %.1f and %.1f bytes: %.2f us each; CPU per round trip %.2f us "
        "(sending side), %.2f us (answering side)\n",
        label, trips, static_cast<double>(sent) / trips, static_cast<double>(answered) / trips,
        elapsed / trips * 1e6, sending_cpu / 1e3 / trips, answering_cpu / 1e3 / trips);
    std::fflush(stdout);
    return true;
}

bool parse_pair(const char* text, long& first, long& second) {
    char* end = nullptr;
    first = std::strtol(text, &end, 10);
    if (*end != ',') {
        return false;
    }
    second = std::strtol(end + 1, &end, 10);
    return *end == '\0' && first >= 0 && second >= 0;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--round-trips") {
            options.round_trips = std::atol(value);
        } else if (name == "--characters") {
            if (!parse_pair(value, options.sent, options.answered)) {
                return false;
            }
        } else if (name == "--lines") {
            const char* comma = std::strchr(value, ',');
            if (comma == nullptr) {
                return false;
            }
            options.line_a.assign(value, comma);
            options.line_b = comma + 1;
        } else if (name == "--wait") {
            options.poll = std::strcmp(value, "read") != 0;
            options.read = std::strcmp(value, "poll") != 0;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.round_trips > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: pty_round_trip [--round-trips N] [--characters SENT,ANSWERED] "
                     "[--lines A,B] [--wait poll|read|both]\n");
        return 2;
    }
    bool measured = true;
    if (options.poll) {
        measured = measure(Wait::poll_line_and_keyboard, "poll on line and keyboard", options);
    }
    if (measured && options.read) {
        measured = measure(Wait::read_line_alone, "blocking read of the line alone", options);
    }
    return measured ? 0 : 1;
}
