/*
 * Gives one refusal in two forms, printed at once through DOS or returned as counted bytes.
 */
#include "system/not_implemented.h"

#include <iterator>

#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char not_implemented_message[] = "\r\nCommand not implemented.$";
constexpr uint8_t no_key_definitions[] = "Not implemented.";

}  // namespace

void show_command_not_implemented() {
    dos::display_string(not_implemented_message);  // 09h
}

CountedText key_definitions_not_implemented() {
    // The count leaves out the literal's terminating zero.
    return {no_key_definitions, std::size(no_key_definitions) - 1};
}

}  // namespace tarnel
