// What the HP-150 build leaves alone: the line speed and format, the HEATH-19 emulation, key
// definitions.

#include "command/parser.h"
#include "system/not_implemented.h"
#include "system/system_layer.h"

namespace tarnel {

// heath19 keeps its initial ON.
void sys_startup() {}

// The baud code SET BAUD stored stays, although the line's speed is unchanged.
void sys_set_baud() {
    show_command_not_implemented();
    reprompt();
}

void sys_read_baud() {}

void sys_set_heath19() {
    show_command_not_implemented();
    reprompt();
}

CountedText sys_key_definition_text(const TerminalSettings&) {
    return key_definitions_not_implemented();
}

}  // namespace tarnel
