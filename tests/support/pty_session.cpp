/*
 * Starts a program on a new pseudo-terminal and follows it until it ends. start() makes the
 * terminal, forks, waits until the exec has worked or failed, and opens a pidfd; the constructor
 * takes over the results. The console collects the program's bytes, which screen() passes on to
 * the screen model and wait_exit() keeps reading while it watches the pidfd. exit_status_ marks
 * the program as reaped: once it is set, wait_exit() repeats it and the destructor sends no
 * signal. The modes read before the launch are what terminal_restored() compares with.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace tarnel::test {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what, int error = errno) {
    throw std::system_error(error, std::generic_category(), what);
}

// Changes apply in order, so the last one for a name wins: "A=1" then "A=2" leaves only "A=2".
// "A=" sets an empty value, while "A" alone just removes the entry.
std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        result.emplace_back(*entry);
    }
    for (const std::string& change : changes) {
        // Without a '=', find gives npos and the name is the whole change; the size test below
        // then adds nothing.
        std::string name = change.substr(0, change.find('='));
        std::erase_if(result, [&](const std::string& entry) {
            return entry.compare(0, name.size(), name) == 0 && entry.size() > name.size() &&
                   entry[name.size()] == '=';
        });
        if (change.size() > name.size()) {
            result.push_back(change);
        }
    }
    return result;
}

// The pointers refer into strings, which must outlive them and stay unchanged until the exec. The
// closing null is how execve finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Tells the parent why the child could not start, then ends the child.
[[noreturn]] void child_failed(int report_fd) {
    // errno is copied first, because the write may change it.
    int error = errno;
    ssize_t ignored = ::write(report_fd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void run_child(int slave, int report_fd, const char* directory, char** argv,
                            char** envp) {
    // The signal mask and ignored signals survive an exec, so both are reset here; otherwise the
    // program would inherit whatever the test runner had blocked or ignored.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD}) {
        ::signal(signal_number, SIG_DFL);
    }
    // This starts a new session with the slave as its controlling terminal and as descriptors 0, 1
    // and 2. The child thereby leads its own process group, which lets the destructor signal the
    // group by the child's pid.
    if (::login_tty(slave) != 0) {
        child_failed(report_fd);
    }
    if (directory[0] != '\0' && ::chdir(directory) != 0) {
        child_failed(report_fd);
    }
    ::execve(argv[0], argv, envp);
    child_failed(report_fd);
}

pid_t wait_for(pid_t pid, int& status) {
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result;
}

// A pseudo-terminal pair of the session's size, both ends closed on exec; the slave's modes
// as they were made.
void open_terminal(const SessionOptions& options, UniqueFd& master, UniqueFd& slave,
                   termios& initial) {
    int master_fd = -1;
    int slave_fd = -1;
    winsize size{options.rows, options.columns, 0, 0};
    if (::openpty(&master_fd, &slave_fd, nullptr, nullptr, &size) != 0) {
        fail("openpty");
    }
    // Both descriptors get an owner before the next call that can throw, so a failure closes them.
    master.reset(master_fd);
    slave.reset(slave_fd);
    ::fcntl(master_fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_fd, F_SETFD, FD_CLOEXEC);
    if (::tcgetattr(slave_fd, &initial) != 0) {
        fail("tcgetattr");
    }
}

// Starts the program on the slave and returns once it runs; the child reports a failure to
// start through a pipe that its exec closes.
pid_t launch_program(const SessionOptions& options, int slave) {
    // All strings and pointer arrays are built before the fork, as allocating memory in the child
    // is not async-signal-safe.
    std::vector<std::string> arguments = options.argv;
    std::vector<std::string> environment = merged_environment(options.environment);
    std::vector<char*> argv = c_strings(arguments);
    std::vector<char*> envp = c_strings(environment);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    UniqueFd report_read(report[0]);
    UniqueFd report_write(report[1]);

    pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        run_child(slave, report[1], options.working_directory.c_str(), argv.data(), envp.data());
    }
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the pipe after a successful exec.
    report_write.reset();

    int error = 0;
    ssize_t got;
    do {
        got = ::read(report_read.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    // A whole int is the child's errno; the child has given up, so it is reaped before the throw.
    // A read of 0 bytes means that the exec closed the pipe and the program runs.
    if (got == sizeof error) {
        int status = 0;
        wait_for(pid, status);
        fail("starting " + options.argv[0] + " in \"" + options.working_directory + "\"", error);
    }
    return pid;
}

// A pidfd of the program; without one the program is ended, as nothing could wait for it.
UniqueFd exit_watch_of(pid_t pid) {
    UniqueFd watch(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!watch.valid()) {
        // Kept now, since kill and waitpid may overwrite errno before it is reported.
        int open_error = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        wait_for(pid, status);
        fail("pidfd_open", open_error);
    }
    return watch;
}

}  // namespace

struct PtySession::Launch {
    UniqueFd master;
    termios initial{};
    pid_t pid = -1;
    UniqueFd exit_watch;
};

PtySession::Launch PtySession::start(const SessionOptions& options) {
    if (options.argv.empty()) {
        throw std::invalid_argument("PtySession: no program given");
    }
    PtySession::Launch result;
    UniqueFd slave;
    open_terminal(options, result.master, slave, result.initial);
    result.pid = launch_program(options, slave.get());
    // With the parent's slave closed, only the program and its children hold that end, so the
    // master can see a hangup when they are gone.
    slave.reset();
    result.exit_watch = exit_watch_of(result.pid);
    return result;
}

namespace {

ExitStatus decode(int status) {
    if (WIFEXITED(status)) {
        return ExitStatus::exited_with(WEXITSTATUS(status));
    }
    return ExitStatus::killed_by(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Compares field by field, as a comparison of raw memory would also take in padding.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

std::string describe(const termios& mode) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d",
                  mode.c_iflag, mode.c_oflag, mode.c_cflag, mode.c_lflag, mode.c_cc[VMIN],
                  mode.c_cc[VTIME]);
    return text;
}

}  // namespace

// Once the delegated constructor has returned, the object counts as constructed: if making the
// screen throws, the destructor still runs and ends the program.
PtySession::PtySession(const SessionOptions& options) : PtySession(start(options)) {
    screen_ = Screen(options.rows, options.columns);
}

PtySession::PtySession(Launch&& started)
    : console_(std::move(started.master)),
      initial_attributes_(started.initial),
      pid_(started.pid),
      exit_watch_(std::move(started.exit_watch)) {}

PtySession::~PtySession() {
    // The program has been reaped, so its pid may already belong to another process and must not
    // be signalled.
    if (exit_status_) {
        return;
    }
    // The whole process group: a shell's children go with it.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    wait_for(pid_, status);
}

const Screen& PtySession::screen() {
    const std::string& bytes = console_.output();
    // Only bytes not yet fed are passed on: with 100 fed and 130 read, the last 30. Feeding any
    // twice would print them twice.
    screen_.feed(std::string_view(bytes).substr(screen_fed_));
    screen_fed_ = bytes.size();
    return screen_;
}

std::optional<ExitStatus> PtySession::wait_exit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!exit_status_) {
        // Rounding up turns 0.4 ms left into a poll of 1 ms rather than a busy loop of zero waits.
        // Just past the deadline, -0.4 ms becomes 0, which allows one last poll without waiting.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) {
            return std::nullopt;
        }
        // poll ignores a negative descriptor. A closed console would otherwise report its hangup
        // at once each time and keep the loop spinning until the program ends.
        pollfd watch[2] = {{exit_watch_.get(), POLLIN, 0},
                           {console_.closed() ? -1 : console_.fd(), POLLIN, 0}};
        int ready = ::poll(watch, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        // A timeout and an interrupted poll both go back to the deadline check.
        if (ready <= 0) {
            continue;
        }
        if (watch[1].revents != 0) {
            console_.read_available();
        }
        // The pidfd is readable only after the program has ended, so this wait does not block.
        if (watch[0].revents != 0) {
            int status = 0;
            if (wait_for(pid_, status) != pid_) {
                fail("waitpid");
            }
            exit_status_ = decode(status);
            // What the program wrote before it ended is still to be read.
            console_.read_available();
        }
    }
    return exit_status_;
}

termios PtySession::terminal_attributes() const {
    // On a master, tcgetattr gives the modes of the slave: the program's console.
    termios mode{};
    if (::tcgetattr(console_.fd(), &mode) != 0) {
        fail("tcgetattr");
    }
    return mode;
}

::testing::AssertionResult PtySession::terminal_restored() const {
    termios now = terminal_attributes();
    if (same_modes(now, initial_attributes_)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "console modes are " << describe(now) << ", were " << describe(initial_attributes_);
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.exited) {
        return out << "exit code " << status.code;
    }
    return out << "killed by signal " << status.signal << " (" << ::strsignal(status.signal) << ")";
}

std::string build_directory() {
    const char* chosen = std::getenv("TARNEL_BUILD_DIR");
    // A variable that is set but empty counts as unset; the macro of the same name, fixed when the
    // tests are compiled, then applies.
    return chosen != nullptr && chosen[0] != '\0' ? chosen : TARNEL_BUILD_DIR;
}

std::string build_program(std::string_view name) {
    return build_directory() + "/" + std::string(name);
}

}  // namespace tarnel::test
