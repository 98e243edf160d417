#include "protocol/protocol_state.h"
#include "protocol/retries.h"
#include "transfer/transfer_file.h"

namespace tarnel {

void abort_transfer() {
    transfer_file_abort();
    protocol_state.transfer_state = 'A';
}

}  // namespace tarnel
