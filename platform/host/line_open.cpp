#include "platform/host/line_open.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

bool parse_number(const std::string& text, unsigned long limit, unsigned long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value <= limit;
}

bool parse_tcp(const std::string& rest, LineSpec& spec) {
    size_t colon = rest.rfind(':');
    unsigned long port = 0;
    if (colon == std::string::npos || colon == 0 ||
        !parse_number(rest.substr(colon + 1), 65535, port) || port == 0) {
        return false;
    }
    spec.kind = LineKind::tcp;
    spec.path = rest.substr(0, colon);
    spec.port = rest.substr(colon + 1);
    return true;
}

bool parse_device(const std::string& text, LineSpec& spec) {
    size_t comma = text.find(',');
    spec.kind = LineKind::device;
    spec.path = text.substr(0, comma);
    if (comma != std::string::npos) {
        unsigned long baud = 0;
        if (!parse_number(text.substr(comma + 1), 4000000, baud) || baud == 0) {
            return false;
        }
        spec.baud = static_cast<uint32_t>(baud);
    }
    return spec.path.size() > 1;
}

std::string reason() {
    return std::strerror(errno);
}

void make_raw(int fd) {
    struct termios state;
    if (::tcgetattr(fd, &state) != 0) {
        return;
    }
    ::cfmakeraw(&state);
    state.c_cflag |= CLOCAL | CREAD;
    state.c_cc[VMIN] = 1;
    state.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &state);
}

std::unique_ptr<FdLine> open_device(const LineSpec& spec, std::string& error) {
    int fd = ::open(spec.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return nullptr;
    }
    if (::isatty(fd)) {
        make_raw(fd);
        if (spec.baud != 0 && !set_line_speed(fd, spec.baud)) {
            error = "unsupported speed " + std::to_string(spec.baud);
            ::close(fd);
            return nullptr;
        }
    }
    return std::make_unique<FdLine>(fd, false);
}

// The slave end is opened and kept open by the line itself: it stays raw whoever attaches,
// and the master never sees a hang-up while nobody is attached.
std::unique_ptr<FdLine> open_pty(const char* port_name, std::string& error) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = reason();
        if (master >= 0) {
            ::close(master);
        }
        return nullptr;
    }
    const char* name = ::ptsname(master);
    int slave = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = reason();
        ::close(master);
        return nullptr;
    }
    make_raw(slave);
    std::fprintf(stderr, "%s is %s\n", port_name, name);
    std::fflush(stderr);
    return std::make_unique<FdLine>(master, false, slave);
}

std::unique_ptr<FdLine> open_tcp(const LineSpec& spec, std::string& error) {
    struct addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    int status = ::getaddrinfo(spec.path.c_str(), spec.port.c_str(), &hints, &found);
    if (status != 0) {
        error = ::gai_strerror(status);
        return nullptr;
    }
    int fd = -1;
    error = "no address";
    for (struct addrinfo* address = found; address != nullptr; address = address->ai_next) {
        fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd >= 0 && ::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            break;
        }
        error = reason();
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        return nullptr;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<FdLine>(fd, true);
}

std::unique_ptr<FdLine> open_fd(const LineSpec& spec, std::string& error) {
    if (::fcntl(spec.fd, F_GETFD) < 0) {
        error = reason();
        return nullptr;
    }
    int type = 0;
    socklen_t length = sizeof type;
    bool is_socket = ::getsockopt(spec.fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
    if (::isatty(spec.fd)) {
        make_raw(spec.fd);
    }
    return std::make_unique<FdLine>(spec.fd, is_socket);
}

}  // namespace

bool parse_line_spec(const std::string& text, LineSpec& spec) {
    spec = LineSpec{};
    if (text == "pty") {
        spec.kind = LineKind::pty;
        return true;
    }
    if (text.rfind("tcp:", 0) == 0) {
        return parse_tcp(text.substr(4), spec);
    }
    if (text.rfind("fd:", 0) == 0) {
        unsigned long fd = 0;
        if (!parse_number(text.substr(3), 65535, fd)) {
            return false;
        }
        spec.kind = LineKind::fd;
        spec.fd = static_cast<int>(fd);
        return true;
    }
    if (text.rfind("/", 0) == 0) {
        return parse_device(text, spec);
    }
    return false;
}

std::unique_ptr<FdLine> open_line(const LineSpec& spec, const char* port_name, std::string& error) {
    switch (spec.kind) {
        case LineKind::pty:
            return open_pty(port_name, error);
        case LineKind::tcp:
            return open_tcp(spec, error);
        case LineKind::fd:
            return open_fd(spec, error);
        case LineKind::device:
            break;
    }
    return open_device(spec, error);
}

}  // namespace host
