#include "platform/host/monotonic.h"

#include <ctime>

namespace host {

long monotonic_us() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000L + now.tv_nsec / 1000;
}

}  // namespace host
