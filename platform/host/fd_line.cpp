/*
 * Runs a serial line over a file descriptor, with buffered output and an optional codec between
 * data and wire. Writes pass through the codec into the buffer, which goes out when it lacks room
 * or when the line is read, queried, given a break or a new speed, or destroyed. Reads poll
 * without waiting, decode in place and queue any codec replies. Once ended_ is set, no more input
 * is fetched and writes fail.
 */
#include "platform/host/fd_line.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/activity.h"
#include "platform/host/monotonic.h"
#include "platform/host/write_all.h"

namespace host {

FdLine::FdLine(int fd, bool is_socket, int kept_fd)
    : fd_(fd), is_socket_(is_socket), kept_fd_(kept_fd) {}

FdLine::~FdLine() {
    // Held output would be lost if the descriptor were closed first.
    flush();
    ::close(fd_);
    if (kept_fd_ >= 0) {
        ::close(kept_fd_);
    }
}

bool FdLine::fill() {
    if (ended_) {
        return false;
    }
    struct pollfd waiting = {fd_, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0) {
        return false;
    }
    // Hang-up ends the line only when no input is reported with it, so bytes that arrived before
    // the hang-up are still read.
    if ((waiting.revents & POLLIN) == 0) {
        ended_ = (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        return false;
    }
    return read_available();
}

bool FdLine::read_available() {
    ssize_t n = ::read(fd_, io_.input_space(), LineBuffer::input_size);
    if (n <= 0) {
        // End of file and real errors end the line; an interrupted or momentarily empty read does
        // not.
        ended_ = n == 0 || (errno != EINTR && errno != EAGAIN);
        return false;
    }
    size_t count = static_cast<size_t>(n);
    note_activity();
    if (codec_) {
        // The count can shrink to 0 when only negotiation came in; the result is then false
        // although bytes were read.
        count = codec_->decode(io_.input_space(), count);
        write_messages();
    }
    io_.taken_in(count);
    return count > 0;
}

// Sends what is held; whether input is buffered or has come.
bool FdLine::look() {
    flush();
    return buffered() || fill();
}

size_t FdLine::read(uint8_t* buffer, size_t count) {
    // Held output goes out first even when input is buffered, so the other end is not left waiting
    // for it.
    if (io_.holding() || !io_.has_input()) {
        if (!look()) {
            return 0;
        }
    }
    return io_.take(buffer, count);
}

// For a while after output left, the question answers from what is buffered only: the answer
// to what just left cannot be here yet, and the host's idle wait that follows watches the line.
// A loop that never reaches the idle wait learns of its input answer_wait_us late at most.
bool FdLine::input_ready() {
    if (!io_.holding() && io_.has_input()) {
        return true;
    }
    // A flush that sends something resets sent_at_us_, so the wait starts over from this call.
    flush();
    return buffered() || (monotonic_us() - sent_at_us_ >= answer_wait_us && fill());
}

bool FdLine::send(const uint8_t* data, size_t count) {
    return is_socket_ ? send_all(fd_, data, count) : write_all(fd_, data, count);
}

bool FdLine::flush() {
    if (!io_.holding()) {
        return true;
    }
    const bool sent = send(io_.held(), io_.held_count());
    // The buffer is released even after a failed send, so those bytes are not tried again.
    io_.sent();
    sent_at_us_ = monotonic_us();
    ended_ = ended_ || !sent;  // a line that takes nothing more is gone
    return sent;
}

// The codec must not be null: its opening messages are queued at once.
void FdLine::set_codec(std::unique_ptr<LineCodec> codec) {
    codec_ = std::move(codec);
    write_messages();
}

bool FdLine::write_messages() {
    std::vector<uint8_t>& messages = codec_->messages();
    const bool written = messages.empty() || write_wire(messages.data(), messages.size());
    messages.clear();
    return written;
}

bool FdLine::write(const uint8_t* data, size_t count) {
    if (!codec_) {
        return write_wire(data, count);
    }
    // Sized for the worst case of one chunk, so encode cannot overrun it. On a failure, earlier
    // chunks may already be held or sent.
    uint8_t wire[LineCodec::most_wire_bytes_per_byte * encode_chunk];
    for (size_t done = 0; done < count; done += encode_chunk) {
        const size_t length =
            codec_->encode(data + done, std::min(encode_chunk, count - done), wire);
        if (!write_wire(wire, length)) {
            return false;
        }
    }
    return true;
}

bool FdLine::write_wire(const uint8_t* data, size_t count) {
    note_activity();
    if (ended_) {
        return false;
    }
    // Older bytes leave before a block that does not fit beside them, which keeps the order on the
    // wire.
    if (!io_.has_room(count) && !flush()) {
        return false;
    }
    // A block as large as the whole buffer is sent directly instead of being copied.
    if (count >= LineBuffer::output_size) {
        ended_ = !send(data, count);
        return !ended_;
    }
    io_.hold(data, count);
    return true;
}

bool FdLine::send_break() {
    if (codec_ && codec_->message_break(true)) {
        write_messages();
        // Without this flush the start of the break would stay in the buffer and leave together
        // with its end, with no time between them.
        flush();
        ::usleep(break_ms * 1000);
        codec_->message_break(false);
        return write_messages() && flush();
    }
    // Bytes written earlier must precede the break. On anything but a terminal the result is
    // false.
    flush();
    return ::isatty(fd_) && ::tcsendbreak(fd_, 0) == 0;
}

bool FdLine::set_speed(uint32_t baud) {
    if (codec_ && codec_->message_speed(baud)) {
        return write_messages() && flush();
    }
    flush();
    return set_line_speed(fd_, baud);
}

namespace {

struct SpeedCode {
    uint32_t baud;
    speed_t code;
};

// The B constants are codes that need not equal the speed, hence the table. Only exact matches
// count: 14400 is refused.
constexpr SpeedCode speed_codes[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

}  // namespace

// The current settings are read first so that only the two speeds change.
bool set_line_speed(int fd, uint32_t baud) {
    struct termios state;
    if (!::isatty(fd) || ::tcgetattr(fd, &state) != 0) {
        return false;
    }
    for (const auto& speed : speed_codes) {
        if (speed.baud == baud) {
            ::cfsetispeed(&state, speed.code);
            ::cfsetospeed(&state, speed.code);
            return ::tcsetattr(fd, TCSANOW, &state) == 0;
        }
    }
    return false;
}

}  // namespace host
