/*
 * Reads and sets the machine's interrupt handlers, and ends a program by throwing ProgramEnd, so
 * neither ending returns to its caller.
 */
#include "platform/dos/machine.h"

namespace dos {

InterruptHandler get_vector(uint8_t number) {  // 35h
    return machine().vectors[number];
}

void set_vector(uint8_t number, InterruptHandler handler) {  // 25h
    machine().vectors[number] = handler;
}

void default_control_c_handler() {
    throw ProgramEnd{0};
}

void terminate(uint8_t exit_code) {  // 4Ch
    throw ProgramEnd{exit_code};
}

}  // namespace dos
