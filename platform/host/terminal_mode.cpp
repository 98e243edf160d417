#include "platform/host/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace host {

namespace {

int terminal_fd = -1;
struct termios saved_state;
struct termios raw_state;
volatile sig_atomic_t saved = 0;
void (*output_flush)() = nullptr;
void (*volatile signal_cleanup)() = nullptr;

// Async-signal-safe.
void restore_saved_state() {
    if (saved) {
        ::tcsetattr(terminal_fd, TCSANOW, &saved_state);
    }
}

// Async-signal-safe.
void before_signal_end() {
    restore_saved_state();
    if (signal_cleanup != nullptr) {
        signal_cleanup();
    }
}

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_fault_actions[sizeof fault_signals / sizeof fault_signals[0]];

void on_ending_signal(int number) {
    before_signal_end();
    ::signal(number, SIG_DFL);
    ::raise(number);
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
    restore_saved_state();
    if (previous_terminate != nullptr) {
        previous_terminate();
    }
    std::abort();
}

void install_handlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::atexit(restore_terminal);
    previous_terminate = std::set_terminate(on_terminate);
    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (int number : ending_signals) {
        ::sigaction(number, &action, nullptr);
    }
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
    if (saved) {
        ::tcsetattr(terminal_fd, TCSANOW, &raw_state);
    }
}

}  // namespace host
