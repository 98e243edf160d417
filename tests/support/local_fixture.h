#pragma once
// The whole program under a FakePc with a fake host program runner, for the local commands.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/startup.h"
#include "tests/support/fake_pc.h"
#include "tests/support/fake_runner.h"
#include "tests/support/program_state.h"

class LocalCommandTest : public testing::Test {
  protected:
    LocalCommandTest() { tarnel::test::reset_program_state(); }

    // Types the keys and runs the program until they are used up; what it showed.
    std::string run(std::string_view keys) {
        pc.type(keys);
        pc.run(tarnel::program_main);
        return pc.screen();
    }

    void use_dos_1() { pc.set_dos_version(1, 25); }

    FakePc pc;
    FakeRunner runner;
};

using tarnel::test::count_of;
