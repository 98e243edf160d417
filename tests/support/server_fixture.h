#pragma once
// The whole generic program under a FakePc with a scripted peer on COM1, every global record
// back at its start for each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "core/repeat_prefix.h"
#include "protocol/packet.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_peer.h"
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

class ServerTest : public ProgramTest {
  protected:
    ServerTest() { reset_records(); }

    // Drive A moved one directory down, so that what lies just outside the drive is still the
    // test's own and goes with it; the drive's new directory.
    std::filesystem::path nested_drive() {
        const std::filesystem::path drive = std::filesystem::path(pc.drive_path('A')) / "drive";
        std::filesystem::create_directory(drive);
        EXPECT_TRUE(pc.map_drive('A', drive.string()));
        return drive;
    }

    // The screen after the greeting and the first prompt of a run started afresh, every record
    // at its start.
    std::string session(std::string_view keys) {
        reset_records();
        pc.take_screen();
        return ProgramTest::session(keys);
    }
};

}  // namespace tarnel::test
