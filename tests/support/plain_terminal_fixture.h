#pragma once
// A build's plain terminal on the fake PC: keys typed, bytes waiting on the line, the screen it
// showed and what it handed to the session log. BuildTest is the build's own fixture.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/system_layer.h"
#include "core/terminal_settings.h"

namespace tarnel::test {

template <class BuildTest>
class PlainTerminalTest : public BuildTest {
  protected:
    PlainTerminalTest() { logged.clear(); }

    // Types keys (the escape character last) with the bytes waiting on the line.
    std::string connect(std::string_view keys, std::string_view received) {
        this->pc.com1().deliver(received);
        this->pc.type(keys);
        return this->shown([&] { sys_terminal(block); });
    }

    // Hands every character the terminal logs to `logged`.
    void log_received() {
        block.flags |= terminal_logging;
        block.log_character = [](uint8_t c) { logged += static_cast<char>(c); };
    }

    TerminalSettings block;
    static inline std::string logged;
};

}  // namespace tarnel::test
