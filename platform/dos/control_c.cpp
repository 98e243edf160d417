/*
 * Shows a Control-C that was seen and runs the handler in the vector table, or the default one
 * when the table holds none.
 */
#include "platform/dos/control_c.h"

#include "platform/dos/machine.h"

namespace dos {

void check_control_c() {
    if (console().take_control_c()) {
        control_c_detected();
    }
}

void control_c_detected() {
    static const uint8_t shown[] = {'^', 'C', '\r', '\n'};
    console().write(shown, sizeof shown);
    InterruptHandler handler = machine().vectors[control_c_vector];
    (handler != nullptr ? handler : default_control_c_handler)();
}

}  // namespace dos
