#include "app/decimal_reader.h"

namespace tarnel {

namespace {

constexpr uint16_t number_ceiling = 1000;

}  // namespace

// A line feed ends the number as a carriage return does, as it ends every other field: a
// command file read with take-echo on hands its line feeds on as line ends.
DecimalStep decimal_step(uint8_t c, uint16_t& number, bool& digit_seen) {
    if (c >= '0' && c <= '9') {
        number = number * 10 + (c - '0');
        if (number > number_ceiling) {
            number = number_ceiling;
        }
        digit_seen = true;
        return DecimalStep::more;
    }
    if (c == '\r' || c == '\n') {
        return DecimalStep::end;
    }
    if (c == '?') {
        return DecimalStep::help;
    }
    return DecimalStep::not_confirmed;
}

bool decimal_in_range(const DecimalRange& range, uint16_t number) {
    if (number < range.low || number > range.high) {
        return false;
    }
    return number < range.refused_low || number > range.refused_high;
}

}  // namespace tarnel
