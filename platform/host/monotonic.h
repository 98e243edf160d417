#pragma once
// The host's monotonic clock in microseconds, for the short waits and holds of the console and
// the lines; and its coarse form, a few times cheaper to read, for what is looked at on every
// character and can be late by the coarse clock's resolution.

namespace host {

long monotonic_us();

// Lags monotonic_us by up to coarse_resolution_us: an interval measured on it ends no earlier
// than it should when that much is added to it.
long coarse_monotonic_us();
long coarse_resolution_us();

}  // namespace host
