// The floor under a stop-and-wait transfer over a pseudo-terminal pair: two processes that do
// nothing but pass a packet-sized message one way and an acknowledgement-sized one back, each
// waiting in poll(2) on the line and an idle second descriptor (as a program that watches its
// keyboard does). Prints the time and the CPU of one round trip on each side.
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

// Waits until count bytes came on fd.
bool take(int fd, int keyboard, int count) {
    char buffer[4096];
    for (int got = 0; got < count;) {
        pollfd watched[2] = {{keyboard, POLLIN, 0}, {fd, POLLIN, 0}};
        if (::poll(watched, 2, 10) < 0) {
            return false;
        }
        if (watched[1].revents & POLLIN) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            got += static_cast<int>(n);
        }
    }
    return true;
}

double cpu_seconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int round_trips = argc > 1 ? std::atoi(argv[1]) : 100000;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios modes;
    ::tcgetattr(slave, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(slave, TCSANOW, &modes);
    int keyboard[2];
    if (::pipe(keyboard) != 0) {
        std::perror("pipe");
        return 1;
    }
    char packet[packet_size];
    std::memset(packet, 'x', sizeof packet);
    const char acknowledgement[acknowledgement_size] = {1, '#', ' ', 'Y', '>', '\r'};
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < round_trips; ++i) {
            if (!take(slave, keyboard[0], packet_size) ||
                ::write(slave, acknowledgement, sizeof acknowledgement) < 0) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < round_trips; ++i) {
        if (::write(master, packet, sizeof packet) < 0 ||
            !take(master, keyboard[0], acknowledgement_size)) {
            std::fprintf(stderr, "pty_round_trip: the line failed\n");
            return 1;
        }
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int status = 0;
    rusage receiver{}, sender{};
    ::wait4(child, &status, 0, &receiver);
    ::getrusage(RUSAGE_SELF, &sender);
    std::printf(
        "%d round trips of %d and %d bytes: %.1f us each; CPU per round trip %.1f us "
        "(sending side), %.1f us (answering side)\n",
        round_trips, packet_size, acknowledgement_size, elapsed / round_trips * 1e6,
        cpu_seconds(sender) / round_trips * 1e6, cpu_seconds(receiver) / round_trips * 1e6);
    return 0;
}
