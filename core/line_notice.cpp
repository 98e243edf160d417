/*
 * Remembers the state last shown, so each change is told once however often the line is checked.
 */
#include "core/line_notice.h"

#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

bool LineNotice::line_gone() {
    // One read of the volatile flag keeps message, memory and result in agreement.
    const bool lost = line_lost != 0;
    if (lost != shown_lost_) {
        shown_lost_ = lost;
        const bool port_1 = settings.port_select == 1;
        dos::display_string(
            lost ? (port_1 ? "\r\n[COM1 line lost]\r\n$"  // 09h
                           : "\r\n[COM2 line lost]\r\n$")
                 : (port_1 ? "\r\n[COM1 line back]\r\n$" : "\r\n[COM2 line back]\r\n$"));
    }
    return lost;
}

}  // namespace tarnel
