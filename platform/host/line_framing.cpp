#include "platform/host/line_framing.h"

#include <termios.h>

#include <cctype>

namespace host {

bool parse_framing(const std::string& text, Framing& framing) {
    if (text.size() != 3 || (text[0] != '7' && text[0] != '8') ||
        (text[2] != '1' && text[2] != '2')) {
        return false;
    }
    const char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    for (Parity known : {Parity::none, Parity::even, Parity::odd, Parity::mark, Parity::space}) {
        if (parity == static_cast<char>(known)) {
            framing = {text[0] - '0', known, text[2] - '0'};
            return true;
        }
    }
    return false;
}

std::string framing_name(const Framing& framing) {
    return {static_cast<char>('0' + framing.data_bits), static_cast<char>(framing.parity),
            static_cast<char>('0' + framing.stop_bits)};
}

namespace {

// The bits of c_cflag that make up the framing.
constexpr tcflag_t framing_flags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// Mark and space are a fixed parity bit (CMSPAR), PARODD choosing the one.
tcflag_t parity_flags(Parity parity) {
    switch (parity) {
        case Parity::even:
            return PARENB;
        case Parity::odd:
            return PARENB | PARODD;
        case Parity::mark:
            return PARENB | CMSPAR | PARODD;
        case Parity::space:
            return PARENB | CMSPAR;
        case Parity::none:
            break;
    }
    return 0;
}

}  // namespace

bool set_line_framing(int fd, const Framing& framing) {
    struct termios state;
    if (::tcgetattr(fd, &state) != 0) {
        return false;
    }
    state.c_cflag &= ~framing_flags;
    state.c_cflag |= (framing.data_bits == 7 ? CS7 : CS8) | parity_flags(framing.parity) |
                     (framing.stop_bits == 2 ? CSTOPB : 0);
    if (::tcsetattr(fd, TCSANOW, &state) != 0) {
        return false;
    }
    // tcsetattr succeeds when any part of the change was made: look at what holds now.
    struct termios set;
    return ::tcgetattr(fd, &set) == 0 &&
           (set.c_cflag & framing_flags) == (state.c_cflag & framing_flags);
}

}  // namespace host
