/*
 * Routes the emulated DOS console through the escape translator for as long as a
 * ConsoleInstallation exists.
 */
#include "platform/hp150/hp_console.h"

#include "platform/dos/pc.h"
#include "platform/host/translated_write.h"

namespace hp150 {

void HpConsole::write(const uint8_t* data, size_t count) {
    host::write_translated(terminal_, translator_, data, count);
}

ConsoleInstallation::ConsoleInstallation() : ConsoleInstallation(dos::machine_host().console()) {}

ConsoleInstallation::ConsoleInstallation(host::Console& keyboard) : console_(keyboard) {
    dos::install_console(&console_);
}

// The installed pointer leads to a member, so it is replaced here, before console_ is destroyed.
ConsoleInstallation::~ConsoleInstallation() {
    dos::install_console(nullptr);
}

}  // namespace hp150
