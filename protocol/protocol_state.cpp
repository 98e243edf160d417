/*
 * Holds the one protocol_state object; a reset overwrites it whole.
 */
#include "protocol/protocol_state.h"

namespace tarnel {

ProtocolState protocol_state;

void reset_protocol_state() {
    protocol_state = ProtocolState{};
}

}  // namespace tarnel
