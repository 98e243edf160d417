#pragma once

#include <string>

namespace unboo {

// A time of day as hh:mm:ss.
std::string time_of_day_text(int hours, int minutes, int seconds);

// The local time of day now, as hh:mm:ss.
std::string time_of_day_now();

}  // namespace unboo
