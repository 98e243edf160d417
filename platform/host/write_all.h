#pragma once
// One write loop for every descriptor: partial writes continue where they stopped, a
// descriptor that cannot take more (EAGAIN) is waited for with poll(2).

#include <cstddef>

namespace host {

// false when the descriptor fails (closed peer, hang-up, ...).
bool write_all(int fd, const void* data, size_t count);
// The same for a socket, which never raises SIGPIPE.
bool send_all(int fd, const void* data, size_t count);

}  // namespace host
