#pragma once
// The host clock as MS-DOS's time of day (2Ch) gives it. The PC's clock advances in ticks of
// 55 ms, 18.2 a second: so a reading is kept for one tick and answered from again, which spares
// the host's time of day and its local time conversion for every read in a program's
// per-character loop; a read then costs a look at the coarse monotonic clock. The host's idle
// wait asks how long the reading the program last had stays as it is: a program that watches
// the clock needs waking no more often than that.

#include <cstdint>

#include "platform/host/host.h"

namespace host {

class PosixClock : public Clock {
  public:
    static constexpr long tick_us = 54925;  // 65536 periods of the PC timer's 1.193182 MHz

    uint32_t hundredths_since_midnight() override;

    // -1 when the program has not read the clock since data last moved (nothing waits for
    // it), or has gone on without reading the new reading for most_unread_looks looks; 0 when
    // a read now gives a new reading; else the milliseconds until one does.
    int unchanged_for_ms();

    // A loop that watches the clock reads it every hundred polls or so; one that read it once
    // and polls on does not watch it.
    static constexpr int most_unread_looks = 1000;

  private:
    long read_at_us_ = -tick_us;  // the coarse monotonic time of the kept reading
    uint32_t kept_ = 0;
    bool read_ = false;
    unsigned long read_at_activity_ = 0;
    int unread_looks_ = 0;
};

}  // namespace host
