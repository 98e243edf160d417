/*
 * Keeps the record the packet layer shares and swaps the block check in use; one save slot means
 * swaps cannot nest.
 */
#include "core/protocol_state.h"

#include "core/settings.h"

namespace tarnel {

ProtocolState protocol_state;

void reset_protocol_state() {
    protocol_state = ProtocolState{};
}

void use_type_one_check() {
    protocol_state.saved_block_check = settings.block_check;
    settings.block_check = 1;
}

void restore_block_check() {
    settings.block_check = protocol_state.saved_block_check;
}

}  // namespace tarnel
