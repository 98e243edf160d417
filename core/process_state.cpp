#include "core/process_state.h"

namespace tarnel {

ProcessState process;

void reset_process_state() {
    process = ProcessState{};
}

}  // namespace tarnel
