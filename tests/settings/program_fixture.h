#pragma once
// The whole generic program under a FakePc: keys typed in, the screen out, every global record
// back at its start for each test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "command/macro_table.h"
#include "command/parser.h"
#include "command/process_state.h"
#include "command/startup.h"
#include "command/take_stack.h"
#include "protocol/protocol_state.h"
#include "settings/settings.h"
#include "system/system_layer.h"
#include "system/terminal_settings.h"
#include "terminal/key_definitions.h"
#include "terminal/session_log.h"
#include "tests/support/fake_pc.h"

namespace tarnel::test {

inline void reset_program_state() {
    reset_settings();
    reset_process_state();
    reset_parser();
    reset_take_stack();
    reset_macros();
    reset_protocol_state();
    reset_system_state();
    reset_terminal_settings();
    reset_key_definitions();
    reset_session_log();
}

constexpr std::string_view greeting = "Generic MS-DOS 2.0 Tarnel-MS V2.27\r\nType ? for help\r\n";
constexpr std::string_view main_prompt = "\r\nTarnel-MS>";

class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() { reset_program_state(); }

    // Runs the program until it exits or the keys are used up; the whole screen.
    std::string run(std::string_view keys) {
        pc.type(keys);
        pc.run(program_main);
        return pc.screen();
    }

    // What the screen showed after the greeting and the first prompt.
    std::string session(std::string_view keys) {
        std::string screen = run(keys);
        std::string start = std::string(greeting) + std::string(main_prompt);
        EXPECT_EQ(screen.substr(0, start.size()), start);
        return screen.substr(std::min(screen.size(), start.size()));
    }

    FakePc pc;
};

// Occurrences of text in screen.
inline int count_of(std::string_view screen, std::string_view text) {
    int count = 0;
    for (size_t at = screen.find(text); at != std::string_view::npos;
         at = screen.find(text, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace tarnel::test
