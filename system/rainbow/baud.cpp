// The line speed: the baud-rate generator and the setup's speed bytes.

#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr uint8_t no_code = 0xFF;

// The baud code of each generator rate index; the Rainbow's 200 and 3600 have none, and
// 45.5 and 38400 have no index.
constexpr uint8_t rate_table[16] = {1, 2, 3,  4,  5,       no_code, 6,  7,
                                    8, 9, 10, 11, no_code, 12,      13, 14};

int rate_index_of(uint8_t baud_code) {
    for (int index = 0; index < 16; ++index) {
        if (rate_table[index] != no_code && rate_table[index] == baud_code) {
            return index;
        }
    }
    return -1;
}

}  // namespace

void sys_read_baud() {
    const uint8_t speed = rainbow::peek(rainbow::setup_segment, rainbow::transmit_speed_offset);
    current_port().baud = rate_table[speed & 0x0F];
}

void sys_set_baud() {
    const int index = rate_index_of(static_cast<uint8_t>(current_port().baud & 0xFF));
    if (index < 0) {
        print_text("\r\n?Unsupported baud rate$");
        sys_read_baud();
        return;
    }
    rainbow::out_port(rainbow::port::baud_rate_generator, static_cast<uint8_t>(index * 16 + index));
    rainbow::poke(rainbow::setup_segment, rainbow::transmit_speed_offset,
                  static_cast<uint8_t>(0xF0 + index));
    rainbow::poke(rainbow::setup_segment, rainbow::receive_speed_offset,
                  static_cast<uint8_t>(0xF0 + index));
}

}  // namespace tarnel
