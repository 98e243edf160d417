/*
 * Reads the system's monotonic clocks as whole microseconds, for measuring intervals and not the
 * time of day.
 */
#include "platform/host/monotonic.h"

#include <ctime>

namespace host {

namespace {

long microseconds(const struct timespec& time) {
    return time.tv_sec * 1000000L + time.tv_nsec / 1000;
}

}  // namespace

long monotonic_us() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return microseconds(now);
}

long coarse_monotonic_us() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return microseconds(now);
}

long coarse_resolution_us() {
    // The resolution does not change while the program runs, so it is asked once, at the first
    // call.
    static const long resolution = [] {
        struct timespec resolution;
        ::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
        return microseconds(resolution);
    }();
    return resolution;
}

}  // namespace host
