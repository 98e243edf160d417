/*
 * Hands a whole buffer to a descriptor, whichever of the two system calls is used, by repeating
 * partial writes and sleeping in poll(2) while there is no room, so a call can block without limit
 * even on a non-blocking descriptor.
 */
#include "platform/host/write_all.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace host {

namespace {

bool wait_writable(int fd) {
    struct pollfd waiting = {fd, POLLOUT, 0};
    for (;;) {
        int ready = ::poll(&waiting, 1, -1);
        if (ready > 0) {
            return (waiting.revents & (POLLERR | POLLNVAL)) == 0;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

ssize_t plain_write(int fd, const uint8_t* data, size_t count) {
    return ::write(fd, data, count);
}

// A closed peer comes back as EPIPE instead of a signal, and write_loop turns that into false.
ssize_t socket_send(int fd, const uint8_t* data, size_t count) {
    return ::send(fd, data, count, MSG_NOSIGNAL);
}

bool write_loop(ssize_t (*write_some)(int, const uint8_t*, size_t), int fd, const void* data,
                size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < count) {
        ssize_t n = write_some(fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_writable(fd)) {
                return false;
            }
        } else {
            // A result of 0 ends here too, as repeating it might never finish. Bytes already taken
            // stay written, and the caller does not learn how many.
            return false;
        }
    }
    return true;
}

}  // namespace

bool write_all(int fd, const void* data, size_t count) {
    return write_loop(plain_write, fd, data, count);
}

bool send_all(int fd, const void* data, size_t count) {
    return write_loop(socket_send, fd, data, count);
}

}  // namespace host
