#pragma once
// Seeded random bytes for the tests of the faulty line: the same seed gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/tools/fault_relay/fault_model.h"

namespace tarnel::tools {

inline std::string random_bytes(std::size_t count, std::uint64_t seed) {
    FaultRandom random(seed);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>(random.next() & 0xff);
    }
    return bytes;
}

}  // namespace tarnel::tools
