#include "platform/dos/listing_line.h"

#include <cstdint>
#include <cstdio>

namespace dos {

namespace {

// The directory encoding: date year-1980 in bits 15-9, month 8-5, day 4-0; time hour in 15-11,
// minute 10-5.
struct Stamp {
    unsigned month, day, year, hour, minute;
};

Stamp decode(uint16_t date, uint16_t time) {
    return {static_cast<unsigned>((date >> 5) & 0x0F), static_cast<unsigned>(date & 0x1F),
            static_cast<unsigned>(date >> 9), static_cast<unsigned>(time >> 11),
            static_cast<unsigned>((time >> 5) & 0x3F)};
}

unsigned twelve_hour(unsigned hour) {
    const unsigned h = hour % 12;
    return h == 0 ? 12 : h;
}

}  // namespace

size_t listing_line(const Fcb& fcb, char (&line)[listing_line_size]) {
    const Stamp s = decode(fcb.date, fcb.time);
    // Two-digit years, as the year 2000 shows as 00 (a year field of 20).
    const unsigned year = (s.year + 80) % 100;
    const int length =
        std::snprintf(line, sizeof line, "\r\n%.8s %.3s\t %lu\t %2u-%02u-%02u\t%2u:%02u%c",
                      fcb.name, fcb.extension, static_cast<unsigned long>(fcb.file_size), s.month,
                      s.day, year, twelve_hour(s.hour), s.minute, s.hour < 12 ? 'a' : 'p');
    return static_cast<size_t>(length);
}

}  // namespace dos
