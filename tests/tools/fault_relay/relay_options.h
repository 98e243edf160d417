// The command line of fault_relay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/tools/fault_relay/fault_model.h"

namespace tarnel::tools {

struct RelayOptions {
    // "pty", a device path, or "fd:N".
    std::string a = "pty";
    std::string b = "pty";
    FaultRates rates;
    LineTiming timing;
    std::uint64_t seed = 1;
};

extern const char relay_usage[];

// Empty when the relay is not to run: `error` says what is wrong, or is empty for --help.
std::optional<RelayOptions> parse_relay_options(const std::vector<std::string>& arguments,
                                                std::string& error);

}  // namespace tarnel::tools
