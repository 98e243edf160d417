// The host clock that MS-DOS's time of day reads moves in the PC's ticks of 55 ms.

#include "platform/host/posix_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Polls the clock for 300 ms, a little over five ticks, keeps each reading that differs from the
// one before, and then checks the gaps between neighbours.
TEST(PosixClock, MovesOnlyInStepsOfAtLeastATick) {
    host::PosixClock clock;
    std::vector<uint32_t> readings = {clock.hundredths_since_midnight()};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        const uint32_t now = clock.hundredths_since_midnight();
        ASSERT_LT(now, host::hundredths_per_day);
        if (now != readings.back()) {
            readings.push_back(now);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_GE(readings.size(), 2u) << "the clock moved in 300 ms";
    for (size_t i = 1; i < readings.size(); ++i) {
        // Adding a day first keeps the difference from going below zero at midnight: from 8639998
        // to 3 is a step of 5.
        const uint32_t step =
            (readings[i] + host::hundredths_per_day - readings[i - 1]) % host::hundredths_per_day;
        // In whole hundredths a tick shows as 5 or 6.
        EXPECT_GE(step, 5u) << "a tick is 5.5 hundredths";
    }
}

}  // namespace
