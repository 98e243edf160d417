/*
 * Gives clock times as text with fields padded to two digits, so 9, 5 and 3 give "09:05:03".
 */
#include "unboo/time_of_day.h"

#include <cstdio>
#include <ctime>

namespace unboo {

std::string time_of_day_text(int hours, int minutes, int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

std::string time_of_day_now() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // localtime returns null for a time it cannot convert; 00:00:00 then stands in.
    if (local == nullptr) {
        return time_of_day_text(0, 0, 0);
    }
    return time_of_day_text(local->tm_hour, local->tm_min, local->tm_sec);
}

}  // namespace unboo
