#pragma once
// The whole generic program under a FakePc: keys typed in, the screen out, every global record
// back at its start for each test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/startup.h"
#include "tests/support/fake_pc.h"
#include "tests/support/generic_texts.h"
#include "tests/support/program_state.h"

namespace tarnel::test {

inline const std::string main_prompt = "\r\nTarnel-MS>";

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
        std::string start = generic_banner + main_prompt;
        EXPECT_EQ(screen.substr(0, start.size()), start);
        return screen.substr(std::min(screen.size(), start.size()));
    }

    // A session of a program started afresh: every record at its start, the screen empty.
    std::string fresh_session(std::string_view keys) {
        reset_program_state();
        pc.take_screen();
        return session(keys);
    }

    FakePc pc;
};

}  // namespace tarnel::test
