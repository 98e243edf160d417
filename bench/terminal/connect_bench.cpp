// Prints the CPU share of an idle CONNECT and the rate at which a fast host's text reaches the
// screen. The program runs under a pseudo-terminal of its own; its COM1 is a new pty whose
// slave this program holds as the far end of the line.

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

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    pid_t pid = -1;
    int console = -1;
    std::string screen;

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
            if (::poll(&p, 1, static_cast<int>(left.count())) > 0) {
                char buffer[65536];
                const ssize_t got = ::read(console, buffer, sizeof buffer);
                if (got <= 0) {
                    return false;
                }
                screen.append(buffer, static_cast<size_t>(got));
            }
        }
        return true;
    }
    void type(const std::string& keys) const {
        if (::write(console, keys.data(), keys.size()) < 0) {
            std::perror("write");
        }
    }
};

// User and system time of a process, in seconds.
double cpu_seconds(pid_t pid) {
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

// Writes bytes to the far end while reading what the program shows, so that neither side
// stalls on a full buffer; returns once everything is written and until appears on the screen.
bool pump(Program& program, int far_end, const std::string& bytes, const std::string& until,
          double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    size_t done = 0;
    while (done < bytes.size() || program.screen.find(until) == std::string::npos) {
        if (Clock::now() > end) {
            return false;
        }
        pollfd p[2] = {{program.console, POLLIN, 0},
                       {far_end, static_cast<short>(done < bytes.size() ? POLLOUT : 0), 0}};
        if (::poll(p, 2, 100) <= 0) {
            continue;
        }
        if (p[0].revents & POLLIN) {
            char buffer[65536];
            const ssize_t got = ::read(program.console, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            program.screen.append(buffer, static_cast<size_t>(got));
        }
        if (p[1].revents & POLLOUT) {
            const ssize_t put = ::write(far_end, bytes.data() + done, bytes.size() - done);
            if (put > 0) {
                done += static_cast<size_t>(put);
            }
        }
    }
    return true;
}

}  // namespace

int main() {
    Program program;
    program.pid = ::forkpty(&program.console, nullptr, nullptr, nullptr);
    if (program.pid == 0) {
        ::execl(PROGRAM, PROGRAM, "--com1", "pty", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (program.pid < 0 || !program.wait_for("Tarnel-MS>", 10)) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const size_t named = program.screen.find("COM1 is ");
    const std::string slave =
        program.screen.substr(named + 8, program.screen.find('\r', named) - named - 8);
    const int far_end = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios raw;
    ::tcgetattr(far_end, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(far_end, TCSANOW, &raw);

    program.type("connect\r");
    program.wait_for("C to return to PC]", 10);
    const double idle_seconds = 3.0;
    const double cpu_before = cpu_seconds(program.pid);
    const auto start = Clock::now();
    program.wait_for("never shown", idle_seconds);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds(program.pid) - cpu_before;
    std::printf("idle CONNECT: %.2f s of CPU in %.2f s, %.2f%% of a core\n", cpu, wall,
                100.0 * cpu / wall);
    std::fflush(stdout);

    std::string text;
    for (int line = 0; line < 20000; ++line) {
        text += "line " + std::to_string(line) + " of the fast host's text\r\n";
    }
    text += "END-OF-TEXT";
    const auto sent = Clock::now();
    const bool all_shown = pump(program, far_end, text, "END-OF-TEXT", 60);
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    std::printf("fast host: %zu bytes shown in %.3f s, %.0f characters per second%s\n", text.size(),
                seconds, static_cast<double>(text.size()) / seconds,
                all_shown ? "" : " (not all shown)");

    program.type(
        "\x1d"
        "c");
    program.wait_for("Tarnel-MS>\r\nTarnel-MS>", 2);
    program.type("exit\r");
    int status = 0;
    ::waitpid(program.pid, &status, 0);
    ::close(far_end);
    return 0;
}
