#pragma once
// The host's monotonic clock in microseconds, for the short waits and holds of the console and
// the lines.

namespace host {

long monotonic_us();

}  // namespace host
