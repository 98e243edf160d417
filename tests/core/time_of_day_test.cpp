/*
 * Checks the conversion of a clock reading to hundredths of a second since midnight, and the time
 * between two such counts.
 */
#include "core/time_of_day.h"

#include <gtest/gtest.h>

namespace {

using namespace tarnel;

TEST(TimeOfDay, HundredthsSinceMidnight) {
    EXPECT_EQ(hundredths_of_day({0, 0, 0, 0}), 0u);
    // 1 hour is 360000, 2 minutes 12000, 3 seconds 300, and 4 are left over: 372304.
    EXPECT_EQ(hundredths_of_day({1, 2, 3, 4}), 372304u);
    EXPECT_EQ(hundredths_of_day({23, 59, 59, 99}), hundredths_per_day - 1);
}

TEST(TimeOfDay, TimeGoneByAcrossEveryBoundary) {
    struct Case {
        dos::Time earlier;
        dos::Time later;
        uint32_t hundredths;
    };
    // A later reading with the smaller count means that midnight has passed, so a full day is
    // added: from 12:00 to 11:59:59.99 is a day less one hundredth.
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}, 0},
        {{10, 20, 59, 50}, {10, 21, 7, 50}, 800},  // a minute
        {{10, 59, 59, 99}, {11, 0, 0, 0}, 1},      // an hour
        {{23, 59, 59, 99}, {0, 0, 0, 0}, 1},       // midnight
        {{23, 59, 55, 0}, {0, 0, 3, 0}, 800},      // midnight
        {{12, 0, 0, 0}, {11, 59, 59, 99}, hundredths_per_day - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hundredths_between(hundredths_of_day(c.earlier), hundredths_of_day(c.later)),
                  c.hundredths)
            << int(c.earlier.hours) << ":" << int(c.earlier.minutes) << ":"
            << int(c.earlier.seconds) << "." << int(c.earlier.hundredths);
    }
}

}  // namespace
