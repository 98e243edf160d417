#include "platform/host/posix_host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/activity.h"
#include "platform/host/terminal_mode.h"
#include "platform/host/write_all.h"

namespace host {

namespace {

// The host whose held output restore_terminal sends.
PosixHost* current_host = nullptr;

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
        if (line) {
            line->flush();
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

void PosixHost::set_line(int port, std::unique_ptr<FdLine> line) {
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

// Blocks on every second "nothing waiting" in a row with nothing moved in between (a loop
// that checks the line and then the keyboard waits once a round), and only until the
// keyboard or a line has something: a polling loop sleeps in poll(2), a character that
// arrives ends the wait at once and is taken in right away.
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
    if (console_.buffered()) {
        return;
    }
    struct pollfd watched[3];
    FdLine* watched_lines[3] = {};
    nfds_t count = 0;
    if (!console_.ended()) {
        watched[count++] = {console_.keyboard_fd(), POLLIN, 0};
    }
    for (const auto& line : lines_) {
        if (line && line->buffered()) {
            return;
        }
        if (line && !line->ended()) {
            watched_lines[count] = line.get();
            watched[count++] = {line->fd(), POLLIN, 0};
        }
    }
    if (::poll(watched, count, idle_wait_ms) < 0) {
        return;
    }
    for (nfds_t i = 0; i < count; ++i) {
        if ((watched[i].revents & POLLIN) == 0) {
            if (watched_lines[i] == nullptr && watched[i].revents == 0) {
                console_.seen_empty();
            }
            continue;
        }
        if (watched_lines[i] != nullptr) {
            watched_lines[i]->take_ready_input();
        } else {
            console_.take_ready_keys();
        }
    }
}

}  // namespace host
