// What the HP-150 build leaves alone: the line speed and format. The HEATH-19 emulation and
// key definitions it leaves out as the generic build does (system/plain).

#include "system/plain/not_supported.h"

#include "core/system_layer.h"
#include "parser/parser.h"

namespace tarnel {

// heath19 keeps its initial ON.
void sys_startup() {}

// The baud code SET BAUD stored stays, although the line's speed is unchanged.
void sys_set_baud() {
    show_command_not_implemented();
    reprompt();
}

}  // namespace tarnel
