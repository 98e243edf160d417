/*
 * Turns a textual spec into a non-blocking descriptor: a new pseudo-terminal, an inherited
 * descriptor number, or an opened path. Terminals opened here are made raw, while an inherited
 * descriptor keeps its terminal settings. System call failures become exceptions carrying the
 * errno text.
 */
#include "tests/tools/fault_relay/relay_endpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarnel::tools {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Raw 8-bit, as a program puts a serial device before using it.
void make_raw(int fd, const std::string& name) {
    termios mode{};
    if (::tcgetattr(fd, &mode) != 0) {
        fail(name);
    }
    ::cfmakeraw(&mode);
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
        fail(name);
    }
}

void make_non_blocking(int fd, const std::string& name) {
    int flags = ::fcntl(fd, F_GETFL);
    // The existing flags are read first, since F_SETFL replaces the whole set.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        fail(name);
    }
}

}  // namespace

Endpoint::Endpoint(const std::string& spec) {
    if (spec == "pty") {
        open_pty();
    } else if (spec.rfind("fd:", 0) == 0) {
        fd_ = std::stoi(spec.substr(3));
        // The descriptor came from outside, so the destructor leaves it open.
        owned_ = false;
        name_ = spec;
    } else {
        open_path(spec);
    }
    make_non_blocking(fd_, name_);
}

Endpoint::~Endpoint() {
    if (owned_ && fd_ >= 0) {
        ::close(fd_);
    }
    if (slave_hold_ >= 0) {
        ::close(slave_hold_);
    }
}

void Endpoint::open_pty() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
        fail("posix_openpt");
    }
    char path[128];
    if (::ptsname_r(fd_, path, sizeof path) != 0) {
        fail("ptsname_r");
    }
    name_ = path;
    slave_hold_ = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_hold_ < 0) {
        fail(name_);
    }
    // Raw mode is set before the name is given out, so echo and line editing don't alter the
    // traffic.
    make_raw(slave_hold_, name_);
}

void Endpoint::open_path(const std::string& path) {
    name_ = path;
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(path);
    }
    // Other paths, such as a FIFO, have no terminal mode, and tcgetattr would fail on them.
    if (::isatty(fd_)) {
        make_raw(fd_, path);
    }
}

}  // namespace tarnel::tools
