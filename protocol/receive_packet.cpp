#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/packet_frame.h"
#include "protocol/packet_io.h"

namespace tarnel {

bool receive_packet() {
    for (;;) {
        if (!read_packet_line()) {
            return false;
        }
        // Without local echo the host echoes what we send: a line of our own last type is
        // our packet coming back.
        const uint8_t echo_type = current_port().local_echo ? 0 : protocol_state.last_sent_type;
        switch (parse_packet_line(packet_line.chars, packet_line.length, echo_type)) {
            case LineVerdict::echo:
                continue;
            case LineVerdict::bad:
                return false;
            case LineVerdict::good:
                protocol_state.last_sequence_number = incoming_packet.sequence_number;
                return true;
        }
    }
}

}  // namespace tarnel
