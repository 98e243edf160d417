/*
 * Holds the shared line state and a bounded wait for xoff_received to clear.
 */
#include "core/settings.h"
#include "core/system_layer.h"

namespace tarnel {

volatile uint16_t waiting_count = 0;
volatile uint8_t xoff_sent = 0;
volatile uint8_t xoff_received = 0;
volatile uint8_t line_lost = 0;

void reset_system_state() {
    waiting_count = 0;
    xoff_sent = 0;
    xoff_received = 0;
    line_lost = 0;
}

void wait_for_xon() {
    if (!current_port().flow_control) {
        return;
    }
    constexpr long max_polls = 65536;
    // The flag is volatile, so each empty pass reads it afresh.
    for (long polls = 0; polls < max_polls && xoff_received; ++polls) {
    }
    // After 65536 polls without an XON, the hold is dropped.
    xoff_received = 0;
}

}  // namespace tarnel
