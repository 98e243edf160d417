/*
 * Gives the local time of day in hundredths of a second from a reading kept for one tick, and
 * tells an idle wait how long that reading will last.
 */
#include "platform/host/posix_clock.h"

#include <ctime>

#include "platform/host/activity.h"
#include "platform/host/monotonic.h"

namespace host {

namespace {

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
    // The resolution makes up for the coarse clock's lag and 999 rounds up: 10000 us left at a
    // resolution of 4000 gives 14 ms.
    return static_cast<int>((left_us + coarse_resolution_us() + 999) / 1000);
}

}  // namespace host
