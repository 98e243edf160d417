/*
 * Holds the one set of transfer counts and resets it at three levels: everything, one transaction,
 * or one file.
 */
#include "transfer/transfer_counters.h"

#include "core/protocol_state.h"

namespace tarnel {

TransferCounters transfer_counters;

void reset_transfer_counters() {
    transfer_counters = TransferCounters{};
}

void start_packet_counting() {
    protocol_state.sequence_number = 0;
    protocol_state.packet_tries = 0;
    transfer_counters.packets = 0;
    transfer_counters.retries = 0;
}

void start_file_progress(uint32_t file_size) {
    transfer_counters.size_hundredth = file_size / 100;
    transfer_counters.bytes_done = 0;
    // These marks differ from 0, so the first figures of a new file are drawn.
    transfer_counters.last_kbytes = no_kbytes_shown;
    transfer_counters.last_bytes = no_bytes_shown;
}

}  // namespace tarnel
