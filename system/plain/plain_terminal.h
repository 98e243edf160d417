#pragma once
// The plain terminal of the builds whose screen is nothing but DOS console output: what arrives
// on the port goes to the screen, what is typed goes to the port, until the escape character is
// typed. The builds differ only in the DOS function that shows a received character.

#include <cstdint>

#include "core/terminal_settings.h"

namespace tarnel {

using ShowReceived = void (*)(uint8_t c);

// The block is copied on entry. A received character reaches show with its eighth bit cleared
// and the session log as it arrived. A typed key goes to sys_port_output with its eighth bit set;
// while the line is lost (told as LineNotice tells it) typed keys are dropped.
void run_plain_terminal(const TerminalSettings& settings_block, ShowReceived show);

}  // namespace tarnel
