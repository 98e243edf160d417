/*
 * Drives the master end of a pseudo-terminal: send writes bytes, and everything read lands in
 * output_, which only grows. The waiting calls share wait_and_read, which polls against one fixed
 * deadline and drains the descriptor through read_available. match_end_ marks how far expect has
 * matched, so successive expects walk forward through the output. Once closed_ is set nothing more
 * is read, but what has arrived can still be searched.
 */
#include "tests/support/pty_session_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tarnel::test {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

// fd_ already owns the descriptor when fcntl runs, so it is closed if the constructor throws.
// Non-blocking mode is what lets read_available stop at EAGAIN and send keep reading while it
// waits to write.
PtyStream::PtyStream(UniqueFd fd) : fd_(std::move(fd)) {
    int flags = ::fcntl(fd_.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
        throw std::system_error(errno, std::generic_category(), "fcntl O_NONBLOCK");
    }
}

void PtyStream::read_available() {
    char buffer[4096];
    while (!closed_) {
        ssize_t count = ::read(fd_.get(), buffer, sizeof buffer);
        if (count > 0) {
            output_.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            // A pty master reads EIO once no slave is open any more.
            closed_ = true;
        }
    }
}

bool PtyStream::wait_and_read(Clock::time_point deadline, bool want_write, bool& writable) {
    writable = false;
    while (!closed_) {
        // Rounding up keeps the last fraction of a millisecond from becoming a run of zero-length
        // polls: 0.4 ms left waits 1 ms. Less than 1 ms past the deadline gives 0, so a zero
        // timeout still gets one look.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) {
            return false;
        }
        // Only send asks for POLLOUT; in the other waits a terminal ready to take input would end
        // each poll at once and the caller would spin.
        pollfd entry{fd_.get(), static_cast<short>(POLLIN | (want_write ? POLLOUT : 0)), 0};
        int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            read_available();
        }
        writable = (entry.revents & POLLOUT) != 0;
        return !closed_;
    }
    return false;
}

::testing::AssertionResult PtyStream::send(std::string_view bytes,
                                           std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        ssize_t count = ::write(fd_.get(), bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return failure("write failed (" + std::string(std::strerror(errno)) + ")");
        }
        // wait_and_read also returns true when it has only read something, so the wait goes on
        // until there is room to write.
        bool writable = false;
        while (!writable) {
            if (!wait_and_read(deadline, true, writable)) {
                return failure(std::to_string(bytes.size()) + " bytes could not be sent");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtyStream::expect(std::string_view text,
                                             std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    std::size_t from = match_end_;
    for (;;) {
        std::size_t found = output_.find(text, from);
        if (found != std::string::npos) {
            match_end_ = found + text.size();
            return ::testing::AssertionSuccess();
        }
        // A match may straddle what is here and what comes next.
        if (output_.size() >= text.size()) {
            // With 100 bytes read and 5 sought, the next search starts at 96, the first place a
            // match could still begin. max keeps it from falling back before the previous match.
            from = std::max(from, output_.size() - text.size() + 1);
        }
        bool writable = false;
        if (!wait_and_read(deadline, false, writable)) {
            // One last read before giving up; if it completes the text, the loop goes round and
            // finds it, moving match_end_ as usual.
            read_available();
            if (output_.find(text, from) == std::string::npos) {
                return failure("\"" + printable(text) + "\" not seen");
            }
        }
    }
}

std::optional<std::string> PtyStream::expect_line(std::string_view prefix,
                                                  std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    if (!expect(prefix, timeout)) {
        return std::nullopt;
    }
    std::size_t start = match_end_;
    // The line end gets only what the prefix left of the timeout. If it does not come, match_end_
    // stays just after the prefix.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (!expect("\n", std::max(left, std::chrono::milliseconds(0)))) {
        return std::nullopt;
    }
    // If the output is "COM1 is /dev/pts/3\r\n", start is 8 and match_end_ 20, so 11 characters
    // are taken and the '\r' is then dropped.
    std::string line = output_.substr(start, match_end_ - 1 - start);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

::testing::AssertionResult PtyStream::expect_bytes(std::size_t count,
                                                   std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    bool writable = false;
    // Counts from the first byte ever read and leaves match_end_ alone, so a later expect can
    // still match these bytes.
    while (output_.size() < count) {
        if (!wait_and_read(deadline, false, writable)) {
            read_available();
            if (output_.size() < count) {
                return failure(std::to_string(output_.size()) + " of " + std::to_string(count) +
                               " bytes arrived");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::string_view PtyStream::unmatched_output() const {
    return std::string_view(output_).substr(match_end_);
}

::testing::AssertionResult PtyStream::failure(std::string what) const {
    return ::testing::AssertionFailure()
           << what << (closed_ ? " (the other side has closed)" : "")
           << "; output since the last match: \"" << printable(unmatched_output()) << "\"";
}

std::string printable(std::string_view bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        switch (c) {
            case '\r':
                text += "\\r";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case 0x1b:
                text += "\\e";
                break;
            case '\\':
                // Doubled, so that a backslash and an 'e' in the output cannot be taken for an
                // escape byte.
                text += "\\\\";
                break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    text += hex;
                } else {
                    text += static_cast<char>(c);
                }
        }
    }
    return text;
}

}  // namespace tarnel::test
