#pragma once
// The whole generic program under a FakePc with a scripted peer on COM1, every global record
// back at its start for each test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "command/startup.h"
#include "protocol/packet.h"
#include "protocol/repeat_prefix.h"
#include "tests/server/scripted_peer.h"
#include "tests/settings/program_fixture.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel::test {

// Every record a run of the program leaves changed, back at its start.
inline void reset_records() {
    reset_program_state();
    reset_packets();
    reset_transfer_file();
    reset_transfer_counters();
    repeat_prefix = '~';
}

class ServerTest : public ::testing::Test {
  protected:
    ServerTest() { reset_records(); }

    // Types the keys and runs the program afresh until they are used up; what it showed.
    std::string run(std::string_view keys) {
        reset_records();
        pc.take_screen();
        pc.type(keys);
        pc.run(program_main);
        return pc.screen();
    }

    // The screen after the greeting and the first prompt.
    std::string session(std::string_view keys) {
        const std::string screen = run(keys);
        const std::string start = std::string(greeting) + std::string(main_prompt);
        EXPECT_EQ(screen.substr(0, start.size()), start);
        return screen.substr(std::min(screen.size(), start.size()));
    }

    FakePc pc;
};

}  // namespace tarnel::test
