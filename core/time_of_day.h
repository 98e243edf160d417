#pragma once
// The time of day as MS-DOS gives it (2Ch) in hundredths of a second since midnight, and the
// time gone by between two such readings across the wrap at midnight.

#include <cstdint>

#include "platform/dos/dos.h"

namespace tarnel {

constexpr uint32_t hundredths_per_day = 24u * 60 * 60 * 100;

constexpr uint32_t hundredths_of_day(const dos::Time& time) {
    return ((time.hours * 60u + time.minutes) * 60u + time.seconds) * 100u + time.hundredths;
}

// The readings are less than a day apart: a later one below the earlier one is past midnight.
constexpr uint32_t hundredths_between(uint32_t earlier, uint32_t later) {
    return (later + hundredths_per_day - earlier) % hundredths_per_day;
}

}  // namespace tarnel
