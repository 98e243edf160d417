// The floor under a stop-and-wait transfer over a pseudo-terminal pair: two processes that do
// nothing but pass a packet-sized message one way and an acknowledgement-sized one back. Once
// each waits in poll(2) on the line and an idle second descriptor (as a program that watches
// its keyboard does), once in a blocking read of the line alone (the least a wait can cost,
// with no keyboard watched). Prints the time and the CPU of one round trip on each side.
//
// usage: pty_round_trip [ROUND_TRIPS]

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int packet_size = 92;  // a full data packet with its mark and end of line
constexpr int acknowledgement_size = 6;

enum class Wait { poll_line_and_keyboard, read_line_alone };

// Waits until count bytes came on fd.
bool take(Wait wait, int fd, int keyboard, int count) {
    char buffer[4096];
    for (int got = 0; got < count;) {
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
        got += static_cast<int>(n);
    }
    return true;
}

double cpu_seconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

bool raw_pair(int& master, int& slave) {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    for (int fd : {master, slave}) {
        termios modes;
        ::tcgetattr(fd, &modes);
        ::cfmakeraw(&modes);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &modes);
    }
    return true;
}

bool measure(Wait wait, const char* label, int round_trips) {
    int master = -1, slave = -1, keyboard[2];
    if (!raw_pair(master, slave) || ::pipe(keyboard) != 0) {
        std::perror("pty_round_trip");
        return false;
    }
    char packet[packet_size];
    std::memset(packet, 'x', sizeof packet);
    const char acknowledgement[acknowledgement_size] = {1, '#', ' ', 'Y', '>', '\r'};
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < round_trips; ++i) {
            if (!take(wait, slave, keyboard[0], packet_size) ||
                ::write(slave, acknowledgement, sizeof acknowledgement) < 0) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    rusage before{}, after{}, answering{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    bool carried = true;
    for (int i = 0; carried && i < round_trips; ++i) {
        carried = ::write(master, packet, sizeof packet) == packet_size &&
                  take(wait, master, keyboard[0], acknowledgement_size);
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_SELF, &after);
    int status = 0;
    ::wait4(child, &status, 0, &answering);
    for (int fd : {master, slave, keyboard[0], keyboard[1]}) {
        ::close(fd);
    }
    if (!carried || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pty_round_trip: the line failed\n");
        return false;
    }
    std::printf(
        "%s: %d round trips of %d and %d bytes: %.1f us each; CPU per round trip %.1f us "
        "(sending side), %.1f us (answering side)\n",
        label, round_trips, packet_size, acknowledgement_size, elapsed / round_trips * 1e6,
        (cpu_seconds(after) - cpu_seconds(before)) / round_trips * 1e6,
        cpu_seconds(answering) / round_trips * 1e6);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int round_trips = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool measured =
        measure(Wait::poll_line_and_keyboard, "poll on line and keyboard", round_trips) &&
        measure(Wait::read_line_alone, "blocking read of the line alone", round_trips);
    return measured ? 0 : 1;
}
