// What a machine reached only through MS-DOS cannot do: the line speed, the HEATH-19
// emulation, key definitions.

#include "command/parser.h"
#include "settings/settings.h"
#include "system/not_implemented.h"
#include "system/system_layer.h"

namespace tarnel {

namespace {

constexpr uint16_t baud_word_unknown = 0xFFFF;

}  // namespace

void sys_set_baud() {
    show_command_not_implemented();
    current_port().baud = baud_word_unknown;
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
