/*
 * Makes a raw pseudo-terminal pair: the master becomes the far end's stream, and the open slave is
 * returned with its path.
 */
#include "tests/support/pty_session_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <cerrno>
#include <system_error>

namespace tarnel::test {

PtyLine open_pty_line() {
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
        throw std::system_error(errno, std::generic_category(), "posix_openpt");
    }
    char name[128];
    if (::ptsname_r(master.get(), name, sizeof name) != 0) {
        throw std::system_error(errno, std::generic_category(), "ptsname_r");
    }
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // started programs from inheriting this descriptor, which would hold the line open after the
    // test resets its own.
    UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios mode{};
    if (!slave.valid() || ::tcgetattr(slave.get(), &mode) != 0) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    ::cfmakeraw(&mode);
    if (::tcsetattr(slave.get(), TCSANOW, &mode) != 0) {
        throw std::system_error(errno, std::generic_category(), "tcsetattr");
    }
    return PtyLine{name, PtyStream(std::move(master)), std::move(slave)};
}

}  // namespace tarnel::test
