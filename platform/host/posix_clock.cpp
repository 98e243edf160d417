#include "platform/host/posix_clock.h"

#include <ctime>

namespace host {

namespace {

long coarse_monotonic_us() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1000000L + now.tv_nsec / 1000;
}

uint32_t local_hundredths_now() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    ::localtime_r(&now.tv_sec, &local);
    return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                                 now.tv_nsec / 10000000);
}

}  // namespace

uint32_t PosixClock::hundredths_since_midnight() {
    const long now = coarse_monotonic_us();
    if (now - read_at_us_ >= tick_us || now < read_at_us_) {
        kept_ = local_hundredths_now();
        read_at_us_ = now;
    }
    return kept_;
}

}  // namespace host
