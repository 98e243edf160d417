/*
 * Keeps the shared state; an exchange is marked failed at its start, so leaving early still counts
 * as failure.
 */
#include "core/process_state.h"

namespace tarnel {

ProcessState process;

void reset_process_state() {
    process = ProcessState{};
}

void begin_exchange() {
    process.exchange_failed = 1;
}

void end_exchange(bool completed) {
    process.exchange_failed = completed && process.interrupt_flag == 0 ? 0 : 1;
}

}  // namespace tarnel
