// What a machine reached only through MS-DOS cannot do: the line speed, the HEATH-19
// emulation, key definitions.

#include <iterator>

#include "command/parser.h"
#include "platform/dos/dos.h"
#include "settings/settings.h"
#include "system/system_layer.h"

namespace tarnel {

namespace {

constexpr char not_implemented_message[] = "\r\nCommand not implemented.$";
constexpr uint8_t no_key_definitions[] = "Not implemented.";
constexpr uint16_t baud_word_unknown = 0xFFFF;

}  // namespace

void sys_set_baud() {
    dos::display_string(not_implemented_message);  // 09h
    current_port().baud = baud_word_unknown;
}

void sys_read_baud() {}

void sys_set_heath19() {
    dos::display_string(not_implemented_message);  // 09h
    reprompt();
}

CountedText sys_key_definition_text(const TerminalSettings&) {
    return {no_key_definitions, std::size(no_key_definitions) - 1};
}

}  // namespace tarnel
