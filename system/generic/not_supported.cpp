// What a machine reached only through MS-DOS cannot do: set the line speed. The HEATH-19
// emulation and key definitions it leaves out as the HP-150 build does (system/plain).

#include "system/plain/not_supported.h"

#include "core/settings.h"
#include "core/system_layer.h"

namespace tarnel {

namespace {

constexpr uint16_t baud_word_unknown = 0xFFFF;

}  // namespace

void sys_set_baud() {
    show_command_not_implemented();
    current_port().baud = baud_word_unknown;
}

}  // namespace tarnel
