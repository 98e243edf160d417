// What the HP-150 build leaves alone: the line speed and format, the HEATH-19 emulation, key
// definitions.

#include <iterator>

#include "command/parser.h"
#include "platform/dos/dos.h"
#include "system/system_layer.h"

namespace tarnel {

namespace {

constexpr char not_implemented_message[] = "\r\nCommand not implemented.$";
constexpr uint8_t no_key_definitions[] = "Not implemented.";

}  // namespace

// heath19 keeps its initial ON.
void sys_startup() {}

// The baud code SET BAUD stored stays, although the line's speed is unchanged.
void sys_set_baud() {
    dos::display_string(not_implemented_message);  // 09h
    reprompt();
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
