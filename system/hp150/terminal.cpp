#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "system/plain/plain_terminal.h"

namespace tarnel {

// A typed key goes out with its eighth bit set whatever the parity: this build's
// sys_port_output sends characters as given.
void sys_terminal(const TerminalSettings& block) {
    run_plain_terminal(block, [](uint8_t c) {
        dos::direct_console_output(c);  // 06h
    });
}

}  // namespace tarnel
