#pragma once
#include <cstdint>

namespace tarnel {

// The repeat-count prefix agreed with the peer, 0 when runs are not compressed. Only the
// Send-Init exchange changes it; it starts as "~" and is used in both directions.
extern uint8_t repeat_prefix;

}  // namespace tarnel
