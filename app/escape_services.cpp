/*
 * Gives the terminal code its status text and interpreter launcher as callbacks.
 */
#include "terminal/escape_services.h"

#include "app/local_program.h"
#include "app/status.h"

namespace tarnel {

const EscapeServices escape_services = {
    .status_text = format_status,
    .push_to_interpreter = push_command_interpreter,
};

}  // namespace tarnel
