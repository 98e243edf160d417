// Prints the CPU an idle terminal-style polling loop uses on the POSIX host in one second,
// and the delay between a character's arrival on the line and the loop taking it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"
#include "platform/host/posix_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Covers the whole process, every thread included, as RUSAGE_SELF counts them together. Only the
// difference between two calls says anything about a stretch of work.
double cpu_seconds() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// True means a character is waiting but still unread, so the caller has to read it before polling
// again, or the next call returns true for the same one.
bool poll_once() {
    if (dos::input_ready(dos::aux_handle).value) {  // 44h/06h
        return true;
    }
    // Reached only when the line is empty, so an idle turn costs both calls; what the keyboard
    // returns is dropped.
    dos::direct_console_input();  // 06h
    return false;
}

void idle_cpu() {
    auto start = Clock::now();
    double cpu_start = cpu_seconds();
    unsigned long polls = 0;
    while (Clock::now() - start < std::chrono::seconds(1)) {
        poll_once();
        ++polls;
    }
    // Measured again instead of taken as one second, because the last poll may end past the limit.
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = cpu_seconds() - cpu_start;
    std::printf("idle loop: %lu polls in %.3f s wall, %.4f s CPU (%.2f%% of one core)\n", polls,
                wall, cpu, 100.0 * cpu / wall);
}

// Peer thread and polling loop work in lockstep through sent_at: a nonzero value is the send time
// of the character under way, zero means it was taken.
void arrival_delay(int peer_fd) {
    constexpr int rounds = 50;
    std::vector<double> delays;
    std::atomic<int64_t> sent_at{0};
    std::thread peer([&] {
        for (int i = 0; i < rounds; ++i) {
            // The pauses run from 7 to 19 ms and then start over: round 12 waits 19 ms, round 13
            // waits 7 again.
            std::this_thread::sleep_for(std::chrono::milliseconds(7 + i % 13));
            // Stamped before the write; the other way round, the loop could take the character
            // while sent_at was still zero.
            sent_at = Clock::now().time_since_epoch().count();
            ::write(peer_fd, "x", 1);
            while (sent_at != 0) {
                std::this_thread::yield();
            }
        }
    });
    for (int i = 0; i < rounds; ++i) {
        while (!poll_once()) {
        }
        // Taken before the read, so that the read's own cost stays out of the delay.
        auto taken = Clock::now().time_since_epoch().count();
        char c;
        dos::read_handle(dos::aux_handle, &c, 1);  // 3Fh
        delays.push_back(static_cast<double>(taken - sent_at) / 1e3);
        // Releases the peer for its next round, so it must follow the subtraction that still needs
        // the stamp.
        sent_at = 0;
    }
    peer.join();
    std::sort(delays.begin(), delays.end());
    std::printf("arrival to take: median %.0f us, worst %.0f us over %d characters\n",
                delays[delays.size() / 2], delays.back(), rounds);
}

}  // namespace

int main() {
    int keyboard[2];
    int line[2];
    // The keyboard pipe's write end is never written or closed, so the console sees neither keys
    // nor an end of file.
    if (::pipe(keyboard) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, line) != 0) {
        return 1;
    }
    host::PosixHost host(keyboard[0], ::open("/dev/null", O_WRONLY));
    host.set_line(1, std::make_unique<host::FdLine>(line[0], true));
    dos::PcConfig config;
    config.drives[0] = ".";
    dos::start_machine(host, config);
    idle_cpu();
    arrival_delay(line[1]);
    dos::stop_machine();
    return 0;
}
