// Opening the port the first time input is wanted: the device of the current port by name,
// or, when DOS refuses it, a handle the user types.

#include "core/process_state.h"
#include "parser/decimal_number.h"
#include "parser/parser.h"
#include "system/generic/generic_port.h"

namespace tarnel::generic {

namespace {

// A line that is no decimal number asks again, without a message. False on Control-C.
bool ask_for_handle() {
    return at_prompt(handle_prompt, [] {
        uint8_t text[command_line_size];
        uint8_t count = 0;
        if (!comnd_read_text(text, sizeof text, handle_help, count)) {
            return false;
        }
        DecimalNumber number = convert_decimal(text, count);
        if (number.status != DecimalStatus::ok) {
            reprompt();
        }
        port_handle = number.value;
        return true;
    });
}

}  // namespace

void open_port_on_demand() {
    if (open_port_device(com_device_name())) {
        return;
    }
    dos::display_string(cannot_open_message);   // 09h
    dos::display_string(enter_handle_message);  // 09h
    if (!ask_for_handle() && process.interrupt_flag == 'C') {
        dos::display_string(handle_not_known_message);   // 09h
        dos::display_string(probably_not_work_message);  // 09h
    }
}

}  // namespace tarnel::generic
