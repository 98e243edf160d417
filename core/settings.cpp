/*
 * Keeps the settings record and derives from it the selected port, the block check in use and the
 * number of data characters a packet can carry.
 */
#include "core/settings.h"

#include "core/repeat_prefix.h"

namespace tarnel {

Settings settings;

void reset_settings() {
    settings = Settings{};
}

PortSettings& current_port() {
    return settings.ports[settings.port_select == 1 ? 0 : 1];
}

void compute_data_capacity() {
    // With the defaults, 80 - 4 - 1 - 2 gives 73; 'Y' costs nothing, and the repeat prefix takes 2
    // more, leaving 71.
    uint8_t capacity = settings.send_packet_length - 4 - settings.block_check - 2;
    if (settings.eight_bit_prefix != 'N' && settings.eight_bit_prefix != 'Y') {
        capacity -= 1;
    }
    if (repeat_prefix != 0) {
        capacity -= 2;
    }
    settings.data_capacity = capacity;
}

void reset_block_check() {
    settings.block_check = settings.block_check_setting;
}

const char* baud_rate_text(uint16_t code) {
    static const char* const rates[baud_code_count] = {
        "45.5", "50",   "75",   "110",  "134.5", "150",  "300",   "600",
        "1200", "1800", "2000", "2400", "4800",  "9600", "19200", "38400"};
    return code < baud_code_count ? rates[code] : nullptr;
}

}  // namespace tarnel
