#pragma once
// The lines that --com1 and --com2 name:
//   /dev/NAME[,BAUD]  a serial device in raw 8-bit mode, at BAUD when given
//   pty               a new pseudo-terminal whose name is told on stderr
//   tcp:HOST:PORT     a TCP connection
//   fd:N              a descriptor the program inherited

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/fd_line.h"

namespace host {

enum class LineKind { device, pty, tcp, fd };

struct LineSpec {
    LineKind kind = LineKind::device;
    std::string path;   // device path, or TCP host
    uint32_t baud = 0;  // 0: leave the speed as it is
    std::string port;   // TCP port
    int fd = -1;
};

// false when the text is none of the forms above.
bool parse_line_spec(const std::string& text, LineSpec& spec);

// Opens the line; on failure nullptr and the reason in error. A pty tells its name on stderr
// as "<port_name> is /dev/pts/N".
std::unique_ptr<FdLine> open_line(const LineSpec& spec, const char* port_name, std::string& error);

}  // namespace host
