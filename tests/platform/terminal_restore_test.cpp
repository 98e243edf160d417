// The runner leaves the terminal as it found it on every way out. The probe program runs on
// a pseudo-terminal; the test looks at the terminal's state while it runs and after it ended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Probe {
    int master = -1;
    int slave = -1;
    pid_t pid = -1;
    std::string output;
};

Probe start_probe(const std::vector<std::string>& arguments) {
    Probe probe;
    char name[128];
    if (::openpty(&probe.master, &probe.slave, name, nullptr, nullptr) != 0) {
        return probe;
    }
    probe.pid = ::fork();
    if (probe.pid == 0) {
        ::close(probe.master);
        ::setsid();
        ::ioctl(probe.slave, TIOCSCTTY, 0);
        ::dup2(probe.slave, 0);
        ::dup2(probe.slave, 1);
        ::dup2(probe.slave, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(PC_PROBE_PATH));
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(PC_PROBE_PATH, argv.data());
        ::_exit(127);
    }
    return probe;
}

// Reads the probe's output until text appears or the probe goes quiet for long.
bool wait_for(Probe& probe, const std::string& text) {
    char buffer[512];
    while (probe.output.find(text) == std::string::npos) {
        struct pollfd waiting = {probe.master, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0) {
            return false;
        }
        ssize_t n = ::read(probe.master, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        probe.output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// After the probe's end, what it wrote is all there: take it without waiting.
void drain(Probe& probe) {
    char buffer[512];
    struct pollfd waiting = {probe.master, POLLIN, 0};
    while (::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN)) {
        ssize_t n = ::read(probe.master, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        probe.output.append(buffer, static_cast<size_t>(n));
    }
}

int wait_end(Probe& probe) {
    int status = 0;
    ::waitpid(probe.pid, &status, 0);
    drain(probe);
    return status;
}

struct termios state_of(const Probe& probe) {
    struct termios state = {};
    ::tcgetattr(probe.slave, &state);
    return state;
}

void expect_same(const struct termios& a, const struct termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
}

struct EndCase {
    const char* name;
    const char* tail;
    int signal_number;  // sent when non-zero
    const char* keys;   // typed when non-null
    bool by_signal;     // the probe dies by signal_number
    int exit_status;    // otherwise, its exit status
};

class TerminalRestore : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalRestore, EveryWayOutPutsTheTerminalBack) {
    const EndCase& c = GetParam();
    Probe probe = start_probe({c.tail});
    ASSERT_GT(probe.pid, 0);
    struct termios before = state_of(probe);
    ASSERT_TRUE(wait_for(probe, "ready")) << probe.output;
    struct termios running = state_of(probe);
    EXPECT_EQ(running.c_lflag & (ECHO | ICANON | ISIG), 0u) << "raw while the program runs";
    EXPECT_EQ(running.c_oflag & OPOST, 0u);
    if (c.signal_number != 0) {
        ::kill(probe.pid, c.signal_number);
    }
    if (c.keys != nullptr) {
        ::write(probe.master, c.keys, std::strlen(c.keys));
    }
    int status = wait_end(probe);
    if (c.by_signal) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_status) << probe.output;
    }
    expect_same(state_of(probe), before);
    ::close(probe.master);
    ::close(probe.slave);
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalRestore,
                         ::testing::Values(EndCase{"Term", "wait", SIGTERM, nullptr, true, 0},
                                           EndCase{"Hangup", "wait", SIGHUP, nullptr, true, 0},
                                           EndCase{"Interrupt", "wait", SIGINT, nullptr, true, 0},
                                           EndCase{"ControlC", "wait", 0, "ab\x03", false, 0},
                                           EndCase{"Exit", "exit 5", 0, "x", false, 5},
                                           EndCase{"Exception", "throw", 0, "x", false, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRestore, ControlCIsShownAsMsDosShowsIt) {
    Probe probe = start_probe({"wait"});
    ASSERT_TRUE(wait_for(probe, "ready"));
    ::write(probe.master, "ab\x03", 3);
    wait_end(probe);
    EXPECT_NE(probe.output.find("ab^C\r\n"), std::string::npos) << probe.output;
    ::close(probe.master);
    ::close(probe.slave);
}

TEST(TerminalRestore, ABadOptionLeavesTheTerminalAlone) {
    Probe probe = start_probe({"--speed", "9600"});
    struct termios before = state_of(probe);
    int status = wait_end(probe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(probe.output.find("ready"), std::string::npos);
    EXPECT_NE(probe.output.find("usage:"), std::string::npos) << probe.output;
    expect_same(state_of(probe), before);
    ::close(probe.master);
    ::close(probe.slave);
}

TEST(RunPc, APtyLineCarriesBothWays) {
    Probe probe = start_probe({"--com1", "pty", "relay"});
    ASSERT_TRUE(wait_for(probe, "ready\r\n")) << probe.output;
    size_t at = probe.output.find("COM1 is ");
    ASSERT_NE(at, std::string::npos) << probe.output;
    std::string name = probe.output.substr(at + 8, probe.output.find_first_of("\r\n", at) - at - 8);
    int far_end = ::open(name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(far_end, 0) << name;
    ::write(far_end, "from line", 9);
    EXPECT_TRUE(wait_for(probe, "from line")) << probe.output;
    ::write(probe.master, "typed", 5);
    std::string got;
    char buffer[16];
    while (got.size() < 5) {
        struct pollfd waiting = {far_end, POLLIN, 0};
        ASSERT_GT(::poll(&waiting, 1, 10000), 0);
        ssize_t n = ::read(far_end, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "typed");
    ::write(probe.master, "\x1d", 1);
    int status = wait_end(probe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(far_end);
    ::close(probe.master);
    ::close(probe.slave);
}

TEST(RunPc, ALineThatCannotBeOpenedIsToldAndThePortIsNone) {
    Probe probe = start_probe({"--com1", "/dev/no-such-line", "port"});
    int status = wait_end(probe);
    wait_for(probe, "none");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(probe.output.find("COM1: cannot open the line"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("ready\r\nnone"), std::string::npos) << probe.output;
    ::close(probe.master);
    ::close(probe.slave);
}

TEST(EndOfInput, AKeyboardThatIsNoTerminalEndsTheProgramAtItsEnd) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::close(input[1]);
        ::close(output[0]);
        ::execl(PC_PROBE_PATH, PC_PROBE_PATH, "wait", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::write(input[1], "typed", 5);
    ::close(input[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char buffer[64] = {};
    ssize_t n = ::read(output[0], buffer, sizeof buffer - 1);
    ::close(output[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "ready\r\ntyped");
}

}  // namespace
