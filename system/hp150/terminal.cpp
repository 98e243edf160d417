// The plain terminal: what arrives on the port goes to the screen, what is typed goes to the
// port, until the escape character is typed.

#include "platform/dos/dos.h"
#include "system/system_layer.h"

namespace tarnel {

namespace {

void show_received(const TerminalSettings& block) {
    std::optional<uint8_t> c = sys_port_input();
    if (!c) {
        return;
    }
    dos::direct_console_output(*c & 0x7F);  // 06h
    if ((block.flags & terminal_logging) && block.log_character != nullptr) {
        block.log_character(*c);
    }
}

}  // namespace

// A typed key goes out with its eighth bit set whatever the parity: this build's
// sys_port_output sends characters as given.
void sys_terminal(const TerminalSettings& settings_block) {
    const TerminalSettings block = settings_block;
    for (;;) {
        show_received(block);
        std::optional<uint8_t> key = dos::direct_console_input();  // 06h
        if (!key) {
            continue;
        }
        if (*key == block.escape_character) {
            return;
        }
        sys_port_output(*key | 0x80);
        if (block.flags & terminal_local_echo) {
            dos::direct_console_output(*key);  // 06h
        }
    }
}

}  // namespace tarnel
