#pragma once
// A communication program under a pseudo-terminal of its own, for the CONNECT benchmarks: its
// COM1 is a new pty whose slave the benchmark holds as the far end of the line.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

struct Program {
    pid_t pid = -1;
    int console = -1;
    int far_end = -1;
    std::string screen;

    // Starts the program with COM1 on a new pty on a console of the size given, and opens the
    // pty's slave raw as the far end. False when it did not come up.
    bool start(const char* path, unsigned short rows = 24, unsigned short columns = 80) {
        winsize size = {rows, columns, 0, 0};
        pid = ::forkpty(&console, nullptr, nullptr, &size);
        if (pid == 0) {
            ::execl(path, path, "--com1", "pty", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0 || !wait_for("Tarnel-MS>", 10)) {
            return false;
        }
        const size_t named = screen.find("COM1 is ");
        const std::string slave = screen.substr(named + 8, screen.find('\r', named) - named - 8);
        far_end = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw;
        ::tcgetattr(far_end, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(far_end, TCSANOW, &raw);
        return far_end >= 0;
    }

    // Reads what the program shows until text appears or the time is up.
    bool wait_for(const std::string& text, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (screen.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd p = {console, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0 && !read_some()) {
                return false;
            }
        }
        return true;
    }

    bool read_some() {
        char buffer[65536];
        const ssize_t got = ::read(console, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        screen.append(buffer, static_cast<size_t>(got));
        return true;
    }

    void type(const std::string& keys) const {
        if (::write(console, keys.data(), keys.size()) < 0) {
            std::perror("write");
        }
    }

    // Writes bytes to the far end while reading what the program shows, so that neither side
    // stalls on a full buffer; returns once everything is written and until appears on the
    // screen. The screen keeps only its last part, so that long runs stay cheap.
    bool pump(const std::string& bytes, const std::string& until, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        size_t done = 0;
        for (;;) {
            if (done == bytes.size() && screen.find(until) != std::string::npos) {
                return true;
            }
            if (Clock::now() > end) {
                return false;
            }
            if (screen.size() > 1 << 20) {
                screen.erase(0, screen.size() - until.size());
            }
            pollfd p[2] = {{console, POLLIN, 0},
                           {far_end, static_cast<short>(done < bytes.size() ? POLLOUT : 0), 0}};
            if (::poll(p, 2, 100) <= 0) {
                continue;
            }
            if ((p[0].revents & POLLIN) && !read_some()) {
                return false;
            }
            if (p[1].revents & POLLOUT) {
                const ssize_t put = ::write(far_end, bytes.data() + done, bytes.size() - done);
                if (put > 0) {
                    done += static_cast<size_t>(put);
                }
            }
        }
    }

    // Leaves CONNECT and the program.
    void stop() {
        type(
            "\x1d"
            "c");
        wait_for("Tarnel-MS>\r\nTarnel-MS>", 2);
        type("exit\r");
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(far_end);
    }
};

// User and system time of a process, in seconds.
inline double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoull(field);
        } else if (i == 15) {
            stime = std::stoull(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace bench
