/*
 * Answers requests for absent services: the HEATH-19 setting prints a refusal and then reprompts,
 * while the key text comes back as counted bytes for the caller.
 */
#include "system/plain/not_supported.h"

#include <iterator>

#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char not_implemented_message[] = "\r\nCommand not implemented.$";
constexpr uint8_t no_key_definitions[] = "Not implemented.";

}  // namespace

void show_command_not_implemented() {
    dos::display_string(not_implemented_message);  // 09h
}

// Does nothing, so the baud setting stays as it was.
void sys_read_baud() {}

void sys_set_heath19() {
    show_command_not_implemented();
    reprompt();
}

CountedText sys_key_definition_text(const TerminalSettings&) {
    return {no_key_definitions, std::size(no_key_definitions) - 1};
}

}  // namespace tarnel
