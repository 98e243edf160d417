/*
 * Derives the time of day and elapsed times from the host's count of hundredths since midnight.
 */
#include "platform/dos/machine.h"

namespace dos {

uint32_t clock_hundredths() {
    return machine_host().clock().hundredths_since_midnight();
}

// Adding a day before subtracting handles midnight: from 8639000 to 500 is 1500, or 15 seconds.
// Spans of a day or more lose their whole days.
uint32_t hundredths_since(uint32_t reading) {
    return (clock_hundredths() + host::hundredths_per_day - reading) % host::hundredths_per_day;
}

Time get_time() {  // 2Ch
    uint32_t now = clock_hundredths() % host::hundredths_per_day;
    Time time;
    time.hundredths = static_cast<uint8_t>(now % 100);
    now /= 100;
    time.seconds = static_cast<uint8_t>(now % 60);
    now /= 60;
    time.minutes = static_cast<uint8_t>(now % 60);
    time.hours = static_cast<uint8_t>(now / 60);
    return time;
}

}  // namespace dos
