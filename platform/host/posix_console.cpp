/*
 * Passes keyboard bytes and screen output between a program and two descriptors with few system
 * calls. The key methods take from a small buffer, and when it is empty fill polls the keyboard
 * together with the descriptor that reports a request to end. Such a request becomes one last
 * Control-C, after which the input counts as ended. Output gathers in a second buffer until it is
 * full, old or flushed, and wait_key flushes it before blocking, so a prompt is on the screen
 * before the wait.
 */
#include "platform/host/posix_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/activity.h"
#include "platform/host/monotonic.h"
#include "platform/host/terminal_mode.h"
#include "platform/host/write_all.h"

namespace host {

namespace {

constexpr uint8_t control_c = 0x03;

}  // namespace

bool PosixConsole::fill_unless_just_checked() {
    const long now = monotonic_us();
    if (now - last_empty_check_us_ < key_check_us) {
        return false;
    }
    if (fill(0)) {
        return true;
    }
    last_empty_check_us_ = now;
    return false;
}

bool PosixConsole::take_end_request() {
    if (end_taken_ || !end_requested()) {
        return false;
    }
    end_taken_ = true;
    // ended_ is set while the Control-C is still in the buffer; input_ended and the key methods
    // look at buffered() first, so the key is delivered before the end shows.
    ended_ = true;
    buffer_[0] = control_c;
    take_ = 0;
    end_ = 1;
    return true;
}

bool PosixConsole::fill(int timeout_ms) {
    if (take_end_request()) {
        return true;
    }
    while (!ended_) {
        // The request to end is watched too: one that comes just before a wait without a
        // time limit still ends it.
        struct pollfd waiting[2] = {{keyboard_fd_, POLLIN, 0}, {end_request_fd(), POLLIN, 0}};
        const int ready = ::poll(waiting, 2, timeout_ms);
        if ((ready < 0 && errno == EINTR) || (ready > 0 && waiting[1].revents != 0)) {
            if (take_end_request()) {
                return true;
            }
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        ssize_t n = ::read(keyboard_fd_, buffer_, buffer_size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (take_end_request()) {
                return true;
            }
            continue;
        }
        if (n <= 0) {
            ended_ = true;
            note_activity();  // an event too: the wait that follows must not sleep past it
            return false;
        }
        take_ = 0;
        end_ = static_cast<size_t>(n);
        note_activity();
        return true;
    }
    return false;
}

uint8_t PosixConsole::take() {
    return buffer_[take_++];
}

std::optional<uint8_t> PosixConsole::poll_key() {
    if (!buffered() && !fill_unless_just_checked()) {
        return std::nullopt;
    }
    return take();
}

bool PosixConsole::input_ended() {
    if (!buffered() && !ended_) {
        fill_unless_just_checked();
    }
    return !buffered() && ended_;
}

bool PosixConsole::key_waiting() {
    return buffered() || fill_unless_just_checked();
}

std::optional<uint8_t> PosixConsole::wait_key() {
    if (!buffered()) {
        flush();
        if (before_blocking_ != nullptr) {
            before_blocking_(before_blocking_context_);
        }
    }
    // The buffer is looked at again because the hook may have run code that filled it.
    if (!buffered() && !fill(-1)) {
        return std::nullopt;
    }
    return take();
}

bool PosixConsole::take_control_c() {
    if (!buffered() && !fill_unless_just_checked()) {
        return false;
    }
    // Looked at without being taken, so that any other key stays for the next poll_key or
    // wait_key.
    if (buffer_[take_] != 0x03) {
        return false;
    }
    ++take_;
    return true;
}

int PosixConsole::columns() {
    const long now = monotonic_us();
    if (now - columns_checked_us_ >= columns_check_us) {
        columns_checked_us_ = now;
        winsize size{};
        // 0 stands for a screen that cannot tell its width, such as a file.
        columns_ = ::ioctl(screen_fd_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    }
    return columns_;
}

void PosixConsole::write(const uint8_t* data, size_t count) {
    note_activity();
    if (count == 0) {
        return;
    }
    at_line_start_ = data[count - 1] == '\n';
    // An empty buffer goes the other way, since hold_from_start must set the time from which the
    // age is counted.
    if (count == 1 && held_ != 0 && held_ < output_size) {
        output_[held_++] = data[0];  // the common case of a polling program: no copy to call
    } else if (held_ == 0 || held_ + count > output_size) {
        hold_from_start(data, count);
    } else {
        std::memcpy(output_ + held_, data, count);
        held_ += count;
    }
}

void PosixConsole::hold_from_start(const uint8_t* data, size_t count) {
    flush();
    // The flush above comes first to keep the bytes in order; 4096 bytes or more then skip the
    // buffer, which is left empty.
    if (count >= output_size) {
        write_all(screen_fd_, data, count);
        return;
    }
    held_since_us_ = monotonic_us();
    std::memcpy(output_, data, count);
    held_ = count;
}

void PosixConsole::flush() {
    if (held_ > 0) {
        write_all(screen_fd_, output_, held_);
        held_ = 0;
    }
}

// Output that is no terminal gets nothing added.
void PosixConsole::end_line() {
    if (!at_line_start_ && ::isatty(screen_fd_)) {
        static const uint8_t new_line[] = {'\r', '\n'};
        write(new_line, sizeof new_line);
    }
    flush();
}

void PosixConsole::flush_if_old() {
    if (held_ > 0 && ms_until_old() == 0) {
        flush();
    }
}

int PosixConsole::ms_until_old() const {
    const long left_us = held_since_us_ + output_hold_ms * 1000L - monotonic_us();
    // Rounded up, so that a sleep of this length does not end too early: with 500 us left it gives
    // 1 ms, not 0.
    return left_us <= 0 ? 0 : static_cast<int>((left_us + 999) / 1000);
}

}  // namespace host
