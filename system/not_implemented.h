#pragma once
// The answers of a build that leaves a service out.

#include "system/system_layer.h"

namespace tarnel {

// "Command not implemented." on a line of its own.
void show_command_not_implemented();

// What SHOW KEY shows where keys cannot be defined.
CountedText key_definitions_not_implemented();

}  // namespace tarnel
