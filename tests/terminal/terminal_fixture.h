#pragma once
// CONNECT through the whole generic program under a FakePc: the host's side of the line is
// the test's, and keys for the terminal are typed once everything sent has been shown.

#include <string>
#include <string_view>

#include "terminal/key_definitions.h"
#include "tests/support/local_fixture.h"

class TerminalTest : public LocalCommandTest {
  protected:
    // Runs commands (the first of them normally CONNECT); received arrives on the line, and
    // terminal_keys are typed as soon as the program has taken all of it.
    std::string session(std::string_view commands, std::string_view received,
                        std::string_view terminal_keys) {
        pc.com1().deliver(received);
        std::string later(terminal_keys);
        bool typed = false;
        pc.on_idle([this, later, typed](FakePc& machine) mutable {
            if (!typed && pc.com1().waiting() == 0) {
                typed = true;
                machine.type(later);
            }
        });
        return run(commands);
    }

    // The screen from the connection's announcement on.
    static std::string after_announcement(const std::string& screen) {
        constexpr std::string_view end = " C to return to PC]\r\n\r\n\r\n";
        const size_t at = screen.find(end);
        return at == std::string::npos ? std::string() : screen.substr(at + end.size());
    }

    // The bytes the key store holds for its entry, without their length byte.
    static std::string definition_of(int entry) {
        const uint8_t* definition = tarnel::key_store.key_definitions[entry];
        return std::string(reinterpret_cast<const char*>(definition + 1), definition[0]);
    }
};

constexpr char escape[] = "\x1d";
