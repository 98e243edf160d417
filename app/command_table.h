#pragma once
// The main command table that the main loop matches the first word of a command against, and
// the summary of its commands that HELP and a "?" at the empty prompt show.

#include <cstdint>

#include "app/handlers.h"
#include "parser/keyword_table.h"

namespace tarnel {

extern const KeywordTable main_command_table;

// The handler that a value of the main table stands for.
Handler command_handler(uint16_t value);

extern const char command_summary[];

}  // namespace tarnel
