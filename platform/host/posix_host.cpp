#include "platform/host/posix_host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/activity.h"
#include "platform/host/monotonic.h"
#include "platform/host/terminal_mode.h"
#include "platform/host/write_all.h"

namespace host {

namespace {

// The host whose held output restore_terminal sends.
PosixHost* current_host = nullptr;

// poll(2) that a request to end (SIGTERM, SIGHUP) ends at once, whether it came before the
// sleep or during it: the request's pipe is watched beside the rest, in the last place of
// watched. One that has come is turned into the keyboard's Control-C by the next look. False
// when nothing came to be taken.
bool sleep_unless_ending(struct pollfd* watched, nfds_t count, int limit_ms) {
    watched[count] = {end_request_fd(), POLLIN, 0};
    const int ready = ::poll(watched, count + 1, limit_ms);
    return ready > 0 && watched[count].revents == 0;
}

// With no keyboard and no line left to watch nothing can end a wait; it is looked at again
// now and then all the same.
constexpr int nothing_to_watch_ms = 1000;

// The sooner of a sleep's limit (-1: none) and ms.
int sooner(int limit_ms, int ms) {
    return limit_ms < 0 || limit_ms > ms ? ms : limit_ms;
}

}  // namespace

PosixHost::PosixHost(int keyboard_fd, int screen_fd) : console_(keyboard_fd, screen_fd) {
    console_.set_before_blocking([](void* host) { static_cast<PosixHost*>(host)->flush_lines(); },
                                 this);
    current_host = this;
    set_output_flush([] {
        current_host->console_.end_line();
        current_host->flush_lines();
    });
}

void PosixHost::flush_lines() {
    for (const auto& line : lines_) {
        if (FdLine* open = line ? line->connection() : nullptr) {
            open->flush();
        }
    }
}

PosixHost::~PosixHost() {
    set_output_flush(nullptr);
    current_host = nullptr;
    if (printer_fd_ >= 0) {
        ::close(printer_fd_);
    }
}

Line* PosixHost::line(int port) {
    return port == 1 || port == 2 ? lines_[port - 1].get() : nullptr;
}

void PosixHost::set_line(int port, std::unique_ptr<LastingLine> line) {
    if (port == 1 || port == 2) {
        lines_[port - 1] = std::move(line);
    }
}

void PosixHost::printer_write(const uint8_t* data, size_t count) {
    if (printer_path_.empty()) {
        return;
    }
    if (printer_fd_ < 0) {
        printer_fd_ =
            ::open(printer_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    }
    if (printer_fd_ >= 0) {
        write_all(printer_fd_, data, count);
    }
}

// After the screen output held so far, so the two keep their order on one terminal.
void PosixHost::error_write(const uint8_t* data, size_t count) {
    console_.flush();
    write_all(STDERR_FILENO, data, count);
}

// On the coarse clock: a program may start an interval for every character it waits for.
void PosixHost::start_event_interval(uint32_t microseconds) {
    event_end_us_ =
        coarse_monotonic_us() + coarse_resolution_us() + static_cast<long>(microseconds);
}

bool PosixHost::event_interval_ended() {
    return event_end_us_ >= 0 && coarse_monotonic_us() >= event_end_us_;
}

int PosixHost::sleep_limit_ms() {
    if (console_.buffered()) {
        return 0;
    }
    int limit = clock_.unchanged_for_ms();
    if (console_.holding()) {
        limit = sooner(limit, console_.ms_until_old());
    }
    if (event_end_us_ >= 0) {
        const long left_us = event_end_us_ - coarse_monotonic_us();
        if (left_us <= 0) {
            return 0;
        }
        // Until the coarse clock has passed the end too, so that one wake-up ends it.
        limit = sooner(limit, static_cast<int>((left_us + coarse_resolution_us() + 999) / 1000));
    }
    for (const auto& line : lines_) {
        if (!line) {
            continue;
        }
        FdLine* open = line->connection();
        if (open != nullptr && open->buffered()) {
            return 0;
        }
        if (line->awaiting_device()) {
            limit = sooner(limit, LastingLine::reopen_interval_ms);
        }
    }
    return limit;
}

// Sleeps on every second "nothing waiting" in a row with nothing moved in between (a loop
// that checks the line and then the keyboard sleeps once a round), in poll(2) on the keyboard
// and the lines: until one of them has something, without a time limit unless the program
// watches the clock (then until it changes, 18.2 times a second), an event wait's interval
// runs (until it ends) or a lost device is looked for. A character that arrives ends the wait
// at once and is taken in right away.
void PosixHost::idle() {
    // A request to end becomes the keyboard's Control-C even where nothing looks at the keys.
    if (!console_.end_taken() && host::end_requested()) {
        console_.take_ready_keys();
    }
    flush_lines();
    console_.flush_if_old();
    if (activity_count() != activity_seen_) {
        activity_seen_ = activity_count();
        empty_answers_ = 0;
        return;
    }
    if (++empty_answers_ % 2 != 0) {
        return;
    }
    const int limit = sleep_limit_ms();
    if (limit == 0) {
        return;
    }
    struct pollfd watched[4];  // the keyboard, two lines and the request to end
    FdLine* watched_lines[3] = {};
    nfds_t count = 0;
    if (!console_.ended()) {
        watched[count++] = {console_.keyboard_fd(), POLLIN, 0};
    }
    for (const auto& line : lines_) {
        FdLine* open = line ? line->connection() : nullptr;
        if (open != nullptr && !open->ended()) {
            watched_lines[count] = open;
            watched[count++] = {open->fd(), POLLIN, 0};
        }
    }
    if (!sleep_unless_ending(watched, count,
                             count == 0 && limit < 0 ? nothing_to_watch_ms : limit)) {
        return;
    }
    // A line that hung up is read too: the read tells it has ended, and it is watched no more.
    for (nfds_t i = 0; i < count; ++i) {
        if (watched_lines[i] != nullptr) {
            if (watched[i].revents != 0) {
                watched_lines[i]->take_ready_input();
            }
        } else if ((watched[i].revents & POLLIN) != 0) {
            console_.take_ready_keys();
        } else if (watched[i].revents == 0) {
            console_.seen_empty();
        }
    }
}

}  // namespace host
