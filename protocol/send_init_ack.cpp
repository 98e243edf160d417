#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/protocol_state.h"
#include "protocol/send_init.h"
#include "settings/settings.h"

namespace tarnel {

bool acknowledge_send_init() {
    const uint8_t agreed = protocol_state.agreed_block_check;
    settings.block_check = agreed;
    outgoing_packet.data_length = static_cast<uint16_t>(build_send_init(packet_data));
    protocol_state.saved_block_check = agreed;
    settings.block_check = 1;
    const bool sent = send_packet('Y');
    settings.block_check = protocol_state.saved_block_check;
    return sent;
}

}  // namespace tarnel
