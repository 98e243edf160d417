/*
 * Turns a Control-C into flags in shared state that other code looks at, as DO does between macro
 * expansions.
 */
#include "app/control_c_handler.h"

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

dos::InterruptHandler previous_handler = nullptr;

}  // namespace

void install_control_c_handler() {
    // Call this once: a second call would save control_c_handler as its own predecessor, and debug
    // would then recurse.
    previous_handler = dos::get_vector(dos::control_c_vector);  // 35h
    dos::set_vector(dos::control_c_vector, control_c_handler);  // 25h
}

void control_c_handler() {
    if (settings.debug == 1) {
        (previous_handler != nullptr ? previous_handler : dos::default_control_c_handler)();
        return;
    }
    process.interrupt_flag = 'C';
    process.control_c_in_macros = 1;
    protocol_state.transfer_state = 'A';
}

}  // namespace tarnel
