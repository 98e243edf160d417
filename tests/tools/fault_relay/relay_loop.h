// The relay itself: moves characters between the two endpoints through a FaultyDirection each
// way, waiting in ppoll(2) for input, for room to write and for the next character's time.
#pragma once

#include <signal.h>

#include "tests/tools/fault_relay/fault_model.h"
#include "tests/tools/fault_relay/relay_endpoint.h"
#include "tests/tools/fault_relay/relay_options.h"

namespace tarnel::tools {

struct RelayCounts {
    FaultCounts a_to_b;
    FaultCounts b_to_a;
};

// Runs until `stop` is set (by a signal that `wait_mask` lets through while waiting) or an
// endpoint closes, then delivers what is still held, whatever its time.
RelayCounts run_relay(const Endpoint& a, const Endpoint& b, const RelayOptions& options,
                      const volatile sig_atomic_t& stop, const sigset_t& wait_mask);

// "a-to-b: 100 in, 99 out, 1 corrupted, 1 dropped, 0 duplicated, 0 delayed"
std::string describe_counts(const char* direction, const FaultCounts& counts);

}  // namespace tarnel::tools
