#include "platform/host/posix_clock.h"

#include <ctime>

#include "platform/host/activity.h"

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

// The coarse clock lags the exact one by up to its resolution: a wait that long more ends
// where a read gives the new reading.
long coarse_resolution_us() {
    struct timespec resolution;
    ::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
    return resolution.tv_sec * 1000000L + resolution.tv_nsec / 1000;
}

}  // namespace

uint32_t PosixClock::hundredths_since_midnight() {
    read_ = true;
    read_at_activity_ = activity_count();
    unread_looks_ = 0;
    const long now = coarse_monotonic_us();
    if (now - read_at_us_ >= tick_us || now < read_at_us_) {
        kept_ = local_hundredths_now();
        read_at_us_ = now;
    }
    return kept_;
}

int PosixClock::unchanged_for_ms() {
    if (!read_ || read_at_activity_ != activity_count()) {
        return -1;
    }
    const long left_us = read_at_us_ + tick_us - coarse_monotonic_us();
    if (left_us <= 0) {
        return ++unread_looks_ > most_unread_looks ? -1 : 0;
    }
    static const long slack_us = coarse_resolution_us();
    return static_cast<int>((left_us + slack_us + 999) / 1000);
}

}  // namespace host
