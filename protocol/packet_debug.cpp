/*
 * Shows a packet on the debug display; to_line runs twice because the line feed between the two
 * clears moves the cursor down.
 */
#include "protocol/packet_debug.h"

#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

void show_debug_packet(void (*to_line)(), const char* dollar_label, const uint8_t* chars,
                       int length) {
    to_line();
    sys_clear_line();
    dos::display_string("\r\n$");  // 09h
    sys_clear_line();
    to_line();
    dos::display_string(dollar_label);  // 09h
    // Written singly, since a "$" in the packet would end a 09h string early.
    for (int i = 0; i < length; ++i) {
        dos::display_char(chars[i]);  // 02h
    }
}

}  // namespace tarnel
