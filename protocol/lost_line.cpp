/*
 * Words the lost-line message for DOS function 09h, which prints up to the "$"; any port_select
 * but 1 reads as COM2.
 */
#include "protocol/lost_line.h"

#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

const char* lost_line_text() {
    return settings.port_select == 1 ? "COM1 line lost$" : "COM2 line lost$";
}

void show_lost_line() {
    if (line_lost) {
        dos::display_string("\r\n?Failed: $");  // 09h
        dos::display_string(lost_line_text());  // 09h
    }
}

}  // namespace tarnel
