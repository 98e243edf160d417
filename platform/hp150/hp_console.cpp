#include "platform/hp150/hp_console.h"

#include "platform/dos/pc.h"

namespace hp150 {

// Translated bytes go to the terminal in chunks, not one write per byte.
void HpConsole::write(const uint8_t* data, size_t count) {
    uint8_t chunk[chunk_size + EscapeTranslator::max_output];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        length += translator_.feed(data[i], chunk + length);
        if (length >= chunk_size) {
            terminal_.write(chunk, length);
            length = 0;
        }
    }
    if (length > 0) {
        terminal_.write(chunk, length);
    }
}

ConsoleInstallation::ConsoleInstallation() : console_(dos::machine_host().console()) {
    dos::install_console(&console_);
}

ConsoleInstallation::~ConsoleInstallation() {
    dos::install_console(nullptr);
}

}  // namespace hp150
