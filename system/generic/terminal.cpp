#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "system/plain/plain_terminal.h"

namespace tarnel {

// The eighth bit of a typed key goes out set, so that apply_parity decides it.
void sys_terminal(const TerminalSettings& block) {
    run_plain_terminal(block, [](uint8_t c) {
        dos::display_char(c);  // 02h
    });
}

}  // namespace tarnel
