/*
 * Answers a Send-Init with this side's fields.
 */
#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/send_init.h"

namespace tarnel {

bool acknowledge_send_init() {
    // Must precede build_send_init, which copies block_check into CHKT; type 1 is selected only
    // after the fields are built.
    settings.block_check = protocol_state.agreed_block_check;
    outgoing_packet.data_length = static_cast<uint16_t>(build_send_init(packet_data));
    use_type_one_check();
    const bool sent = send_packet('Y');
    restore_block_check();
    return sent;
}

}  // namespace tarnel
