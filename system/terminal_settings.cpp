/*
 * Holds the one settings block that CONNECT fills and escape commands change.
 */
#include "system/terminal_settings.h"

namespace tarnel {

TerminalSettings terminal_settings;

void reset_terminal_settings() { terminal_settings = TerminalSettings{}; }

}  // namespace tarnel
