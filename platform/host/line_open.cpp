/*
 * Turns the text that names a line into a LineSpec, and a LineSpec into an open FdLine.
 * parse_line_spec cuts the text at its first comma and reads the name before the settings, since
 * the check on a speed needs the kind already set. open_line picks an opener by kind; the opener
 * gets a descriptor, wraps it in an FdLine and applies speed and framing through the terminal
 * driver, a codec or messages to a server. Failure comes back as nullptr with the reason in error.
 */
#include "platform/host/line_open.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/com_port_codec.h"
#include "platform/host/framing_emulation.h"
#include "platform/host/monotonic.h"
#include "platform/host/pty_line.h"

namespace host {

namespace {

std::string announcements;

constexpr long answer_wait_ms = 2000;  // for a device server's first answer

// Digits alone are let through, because strtoul would also take spaces and a sign. Nine digits at
// most (999999999) fit an unsigned long of 32 bits, so the conversion cannot overflow.
bool parse_number(const std::string& text, unsigned long limit, unsigned long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value <= limit;
}

bool parse_host_port(LineKind kind, const std::string& rest, LineSpec& spec) {
    // The last colon parts host from port, so a host with colons of its own works: "::1:23" gives
    // host "::1" and port "23".
    size_t colon = rest.rfind(':');
    unsigned long port = 0;
    if (colon == std::string::npos || colon == 0 ||
        !parse_number(rest.substr(colon + 1), 65535, port) || port == 0) {
        return false;
    }
    spec.kind = kind;
    spec.path = rest.substr(0, colon);
    spec.port = rest.substr(colon + 1);
    return true;
}

bool parse_fd(const std::string& number, LineSpec& spec) {
    unsigned long fd = 0;
    if (!parse_number(number, 65535, fd)) {
        return false;
    }
    spec.kind = LineKind::fd;
    spec.fd = static_cast<int>(fd);
    return true;
}

// What comes before the settings.
bool parse_line_name(const std::string& name, LineSpec& spec) {
    if (name == "pty") {
        spec.kind = LineKind::pty;
        return true;
    }
    if (name.rfind("pty:", 0) == 0) {
        spec.kind = LineKind::pty;
        spec.path = name.substr(4);
        return !spec.path.empty();
    }
    if (name.rfind("tcp:", 0) == 0) {
        return parse_host_port(LineKind::tcp, name.substr(4), spec);
    }
    if (name.rfind("rfc2217:", 0) == 0) {
        return parse_host_port(LineKind::rfc2217, name.substr(8), spec);
    }
    if (name.rfind("fd:", 0) == 0) {
        return parse_fd(name.substr(3), spec);
    }
    // Whatever has no known prefix is taken for a device path, which must start with a slash: a
    // mistyped "ptty" fails here, with spec already changed.
    spec.kind = LineKind::device;
    spec.path = name;
    return name.size() > 1 && name[0] == '/';
}

// ",SPEED" and ",FRAMING" in either order, each at most once.
bool parse_line_settings(const std::string& settings, LineSpec& spec) {
    bool speed_given = false;
    bool framing_given = false;
    size_t at = 0;
    while (at < settings.size()) {
        // settings is empty or starts with a comma, and at stays on the comma before the item. For
        // ",9600,7E1" the first round has end 5 and item "9600"; the second starts at 5, ends at 9
        // and has item "7E1".
        const size_t end = std::min(settings.find(',', at + 1), settings.size());
        const std::string item = settings.substr(at + 1, end - at - 1);
        unsigned long baud = 0;
        // Zero is refused because a baud of 0 in the spec means leaving the speed alone. A second
        // number falls through to parse_framing, which wants a parity letter in the middle, and so
        // fails.
        if (!speed_given && parse_number(item, 4000000, baud) && baud != 0) {
            spec.baud = static_cast<uint32_t>(baud);
            speed_given = true;
        } else if (!framing_given && parse_framing(item, spec.framing)) {
            framing_given = true;
        } else {
            return false;
        }
        at = end;
    }
    return !(speed_given && spec.kind == LineKind::tcp);
}

// A line whose far end has no UART gets the framing's behaviour from the line itself.
void emulate_framing(FdLine& line, const Framing& framing) {
    if (framing.data_bits != 8) {
        line.set_codec(std::make_unique<FramingEmulation>(framing));
    }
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
    // CLOCAL makes the driver ignore the modem control lines, so a cable without carrier detect
    // still works; CREAD turns the receiver on.
    state.c_cflag |= CLOCAL | CREAD;
    state.c_cc[VMIN] = 1;
    state.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &state);
}

// Linux's pseudo-terminal slaves have majors 136 to 143; a master is /dev/ptmx (5, 2).
bool is_pseudo_terminal(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return false;
    }
    const unsigned int major_number = major(status.st_rdev);
    return (major_number >= 136 && major_number <= 143) || status.st_rdev == makedev(5, 2);
}

// A terminal device is made raw, at the speed and with the framing given; any other
// descriptor has the framing emulated.
bool set_up_line(FdLine& line, const LineSpec& spec, std::string& error) {
    const int fd = line.fd();
    if (!::isatty(fd)) {
        emulate_framing(line, spec.framing);
        return true;
    }
    make_raw(fd);
    if (spec.baud != 0 && !set_line_speed(fd, spec.baud)) {
        error = "unsupported speed " + std::to_string(spec.baud);
        return false;
    }
    if (set_line_framing(fd, spec.framing)) {
        return true;
    }
    if (!is_pseudo_terminal(fd)) {
        error = "unsupported framing " + framing_name(spec.framing);
        return false;
    }
    // The pseudo-terminal driver keeps 8 bits without parity whatever it is asked.
    set_line_framing(fd, Framing{});
    // The driver has been asked for 8N1 again, so that whole bytes pass through it and a 7-bit
    // framing is left to the codec.
    emulate_framing(line, spec.framing);
    return true;
}

std::unique_ptr<FdLine> open_device(const LineSpec& spec, std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the program's controlling terminal, where a hang-up would signal the program.
    int fd = ::open(spec.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return nullptr;
    }
    // Another program that holds the device (with the lock serial programs take) has it busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        error = errno == EWOULDBLOCK ? "Device or resource busy" : reason();
        ::close(fd);
        return nullptr;
    }
    auto line = std::make_unique<FdLine>(fd, false);
    return set_up_line(*line, spec, error) ? std::move(line) : nullptr;
}

std::unique_ptr<FdLine> open_pty(const LineSpec& spec, const char* port_name, std::string& error) {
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
    // Raw mode is set before the name is told, so a program that opens the slave does not meet a
    // driver that echoes or edits lines.
    make_raw(slave);
    auto line = std::make_unique<PtyLine>(master, slave);
    if (!spec.path.empty() && !line->link_at(spec.path, name, error)) {
        error = spec.path + ": " + error;
        return nullptr;
    }
    if (spec.baud != 0) {
        line->set_speed(spec.baud);
    }
    emulate_framing(*line, spec.framing);
    // Told after the link is made, so a pty that fails to open is not announced.
    const std::string announcement = std::string(port_name) + " is " + name + "\n";
    std::fputs(announcement.c_str(), stderr);
    std::fflush(stderr);
    announcements += announcement;
    return line;
}

// A connected TCP socket, or -1.
int connect_tcp(const LineSpec& spec, std::string& error) {
    struct addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    int status = ::getaddrinfo(spec.path.c_str(), spec.port.c_str(), &hints, &found);
    if (status != 0) {
        error = ::gai_strerror(status);
        return -1;
    }
    int fd = -1;
    // Stands if the list is empty; otherwise each failed address writes its own reason over it. It
    // may be filled even when a later address connects, so success is judged by the descriptor.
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
    if (fd >= 0) {
        // Without TCP_NODELAY a single typed character could be held back until the far end
        // acknowledges the one before.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

std::unique_ptr<FdLine> open_tcp(const LineSpec& spec, std::string& error) {
    const int fd = connect_tcp(spec, error);
    if (fd < 0) {
        return nullptr;
    }
    auto line = std::make_unique<FdLine>(fd, true);
    emulate_framing(*line, spec.framing);
    return line;
}

// The server's UART frames the characters; the codec tells it how. The settings go out when
// the server takes the option, which it answers at once: the line waits for that (a while at
// most, and not past data that came first), so the port is set when the program starts.
std::unique_ptr<FdLine> open_rfc2217(const LineSpec& spec, std::string& error) {
    const int fd = connect_tcp(spec, error);
    if (fd < 0) {
        return nullptr;
    }
    auto line = std::make_unique<FdLine>(fd, true);
    auto codec = std::make_unique<ComPortCodec>(spec.baud, spec.framing);
    // Moving the unique_ptr hands over the codec without moving the object, so this reference can
    // still watch it, as long as the line keeps the codec.
    const ComPortCodec& told = *codec;
    line->set_codec(std::move(codec));
    line->flush();
    const long deadline_us = monotonic_us() + answer_wait_ms * 1000;
    while (!told.option_settled() && !line->buffered() && !line->ended()) {
        // What is left of the one deadline, so answers that trickle in do not prolong the wait:
        // after 300 ms, poll gets at most 1700. Less than a millisecond rounds down to 0 and ends
        // the loop.
        const long left_ms = (deadline_us - monotonic_us()) / 1000;
        struct pollfd answer = {fd, POLLIN, 0};
        // A timeout or a failed poll ends the wait, not the connection: the line is still
        // returned, with the option unsettled.
        if (left_ms <= 0 || ::poll(&answer, 1, static_cast<int>(left_ms)) <= 0) {
            break;
        }
        line->take_ready_input();
    }
    line->flush();
    return line;
}

std::unique_ptr<FdLine> open_fd(const LineSpec& spec, std::string& error) {
    // F_GETFD changes nothing and fails when the number is not an open descriptor, so a wrong fd:N
    // is reported here.
    if (::fcntl(spec.fd, F_GETFD) < 0) {
        error = reason();
        return nullptr;
    }
    int type = 0;
    socklen_t length = sizeof type;
    bool is_socket = ::getsockopt(spec.fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
    auto line = std::make_unique<FdLine>(spec.fd, is_socket);
    return set_up_line(*line, spec, error) ? std::move(line) : nullptr;
}

}  // namespace

bool parse_line_spec(const std::string& text, LineSpec& spec) {
    spec = LineSpec{};
    const size_t comma = std::min(text.find(','), text.size());
    return parse_line_name(text.substr(0, comma), spec) &&
           parse_line_settings(text.substr(comma), spec);
}

std::unique_ptr<FdLine> open_line(const LineSpec& spec, const char* port_name, std::string& error) {
    switch (spec.kind) {
        case LineKind::pty:
            return open_pty(spec, port_name, error);
        case LineKind::tcp:
            return open_tcp(spec, error);
        case LineKind::rfc2217:
            return open_rfc2217(spec, error);
        case LineKind::fd:
            return open_fd(spec, error);
        case LineKind::device:
            break;
    }
    return open_device(spec, error);
}

// The reference stays valid, and a pty opened later shows up in it too.
const std::string& line_announcements() {
    return announcements;
}

}  // namespace host
