#include "platform/host/terminal_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace host {

namespace {

int terminal_fd = -1;
struct termios saved_state;
struct termios raw_state;
volatile sig_atomic_t saved = 0;
void (*output_flush)() = nullptr;
void (*volatile signal_cleanup)() = nullptr;
volatile sig_atomic_t end_request = 0;
// A byte is written to it with each request to end, so that a wait in poll(2) that began
// just before the request still ends at once.
int end_pipe[2] = {-1, -1};

struct OwnScreen {
    const char* enter = nullptr;
    const char* leave = nullptr;
    volatile sig_atomic_t shown = 0;
};
OwnScreen own_screen;

// Async-signal-safe, as everything down to the handlers' ends.
void write_text(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void show_own_screen() {
    if (own_screen.enter != nullptr && !own_screen.shown) {
        write_text(own_screen.enter);
        own_screen.shown = 1;
    }
}

void hide_own_screen() {
    if (own_screen.shown) {
        own_screen.shown = 0;
        write_text(own_screen.leave);
    }
}

void restore_saved_state() {
    if (saved) {
        ::tcsetattr(terminal_fd, TCSANOW, &saved_state);
    }
}

void before_signal_end() {
    hide_own_screen();
    restore_saved_state();
    if (signal_cleanup != nullptr) {
        signal_cleanup();
    }
}

void set_raw_state() {
    if (saved) {
        ::tcsetattr(terminal_fd, TCSANOW, &raw_state);
    }
}

constexpr int ending_signals[] = {SIGINT, SIGQUIT};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_fault_actions[sizeof fault_signals / sizeof fault_signals[0]];

void on_ending_signal(int number) {
    before_signal_end();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// The program ends at its next look at the keyboard; a second request (the program does not
// get there) ends the process at once.
void on_end_request(int number) {
    if (end_request) {
        on_ending_signal(number);
        return;
    }
    end_request = 1;
    const int saved_errno = errno;
    static const char wake = 0;
    [[maybe_unused]] const ssize_t written = ::write(end_pipe[1], &wake, 1);
    errno = saved_errno;
}

void open_end_pipe() {
    if (end_pipe[0] < 0 && ::pipe2(end_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        end_pipe[0] = end_pipe[1] = -1;
    }
}

// The stop itself is the default action, taken once this handler has unblocked it; the
// handler goes on after the continuation. In an orphaned process group the kernel discards
// the stop, and the program just goes on.
void on_stop(int number) {
    const int saved_errno = errno;
    hide_own_screen();
    restore_saved_state();
    ::signal(number, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, number);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(number);
    set_raw_state();
    show_own_screen();
    struct sigaction action = {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
    errno = saved_errno;
}

// A stop by another signal than SIGTSTP (SIGSTOP) cannot be caught: the continuation sets raw
// mode again all the same.
void on_continue(int) {
    const int saved_errno = errno;
    set_raw_state();
    errno = saved_errno;
}

// The fault happens again on return, now under the handler that was there before (a
// sanitizer's report, or the default core dump).
void on_fault_signal(int number) {
    before_signal_end();
    for (size_t i = 0; i < sizeof fault_signals / sizeof fault_signals[0]; ++i) {
        if (fault_signals[i] == number) {
            ::sigaction(number, &previous_fault_actions[i], nullptr);
        }
    }
    if (number == SIGABRT) {
        ::raise(number);
    }
}

std::terminate_handler previous_terminate = nullptr;

void on_terminate() {
    hide_own_screen();
    restore_saved_state();
    if (previous_terminate != nullptr) {
        previous_terminate();
    }
    std::abort();
}

void at_exit() {
    restore_terminal();
    hide_own_screen();
}

void install_handlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::atexit(at_exit);
    previous_terminate = std::set_terminate(on_terminate);
    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (int number : ending_signals) {
        ::sigaction(number, &action, nullptr);
    }
    action.sa_handler = on_stop;
    ::sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = on_continue;
    ::sigaction(SIGCONT, &action, nullptr);
    action.sa_handler = on_fault_signal;
    action.sa_flags = SA_NODEFER;
    for (size_t i = 0; i < sizeof fault_signals / sizeof fault_signals[0]; ++i) {
        ::sigaction(fault_signals[i], &action, &previous_fault_actions[i]);
    }
}

}  // namespace

bool enter_raw_mode(int fd) {
    if (!::isatty(fd) || ::tcgetattr(fd, &saved_state) != 0) {
        return false;
    }
    raw_state = saved_state;
    ::cfmakeraw(&raw_state);
    raw_state.c_cc[VMIN] = 1;
    raw_state.c_cc[VTIME] = 0;
    terminal_fd = fd;
    saved = 1;
    install_handlers();
    return ::tcsetattr(fd, TCSANOW, &raw_state) == 0;
}

void restore_terminal() {
    if (output_flush != nullptr) {
        output_flush();
    }
    restore_saved_state();
}

void set_output_flush(void (*flush)()) {
    output_flush = flush;
}

void set_signal_cleanup(void (*cleanup)()) {
    signal_cleanup = cleanup;
    install_handlers();
}

void resume_raw_mode() {
    set_raw_state();
}

void watch_end_signals() {
    open_end_pipe();
    struct sigaction action = {};
    action.sa_handler = on_end_request;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    install_handlers();
}

bool end_requested() {
    return end_request != 0;
}

int end_request_fd() {
    return end_pipe[0];
}

void use_own_screen(const char* enter, const char* leave) {
    own_screen.enter = enter;
    own_screen.leave = leave;
    show_own_screen();
}

bool leave_screen() {
    const bool shown = own_screen.shown != 0;
    hide_own_screen();
    return shown;
}

}  // namespace host
