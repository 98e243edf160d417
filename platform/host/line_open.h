#pragma once
// The lines that --com1 and --com2 name:
//   /dev/NAME         a serial device in raw mode
//   pty               a new pseudo-terminal whose name is told on stderr
//   pty:PATH          the same, with a symbolic link at PATH to it
//   tcp:HOST:PORT     a TCP connection, raw
//   rfc2217:HOST:PORT a serial device server, over telnet with the COM-port control option
//   fd:N              a descriptor the program inherited
// each followed, in either order, by ",SPEED" (not on tcp:) and ",FRAMING" ("7E1", default
// 8N1).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/fd_line.h"
#include "platform/host/line_framing.h"

namespace host {

enum class LineKind { device, pty, tcp, rfc2217, fd };

struct LineSpec {
    LineKind kind = LineKind::device;
    std::string path;   // device path, TCP host, or the link to a pty (empty: none)
    uint32_t baud = 0;  // 0: leave the speed as it is
    Framing framing;
    std::string port;  // TCP port
    int fd = -1;
};

// false when the text is none of the forms above.
bool parse_line_spec(const std::string& text, LineSpec& spec);

// Opens the line; on failure nullptr and the reason in error. A pty tells its name on stderr
// as "<port_name> is /dev/pts/N".
std::unique_ptr<FdLine> open_line(const LineSpec& spec, const char* port_name, std::string& error);
// Every such line told so far, to be told again where the screen that showed it is gone.
const std::string& line_announcements();

}  // namespace host
