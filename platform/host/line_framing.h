#pragma once
// How a serial line frames its characters: data bits, parity and stop bits, written as "8N1",
// "7E1" and so on. A serial device gets the framing from its driver; a line with no UART
// behind it (a pseudo-terminal, a socket) has it done by FramingEmulation.

#include <cstdint>
#include <string>

namespace host {

enum class Parity : char { none = 'N', even = 'E', odd = 'O', mark = 'M', space = 'S' };

struct Framing {
    int data_bits = 8;
    Parity parity = Parity::none;
    int stop_bits = 1;
    bool operator==(const Framing&) const = default;
};

// data bits 7 or 8, parity N, E, O, M or S (either case), stop bits 1 or 2; false for
// anything else.
bool parse_framing(const std::string& text, Framing& framing);

// "8N1" and so on.
std::string framing_name(const Framing& framing);

// Sets the framing of a terminal device; false when the device refuses it.
bool set_line_framing(int fd, const Framing& framing);

}  // namespace host
