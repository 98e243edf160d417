/*
 * Turns typed digits into a 16-bit number and supplies the message for a failed conversion.
 */
#include "parser/decimal_number.h"

namespace tarnel {

DecimalNumber convert_decimal(const uint8_t* text, size_t length) {
    DecimalNumber result{DecimalStatus::empty, 0};
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[i];
        if (c == ' ') {
            continue;
        }
        if (c < '0' || c > '9') {
            return {DecimalStatus::not_numeric, 0};
        }
        result.status = DecimalStatus::ok;
        // Kept modulo 65536, so "65537" gives 1; "1 2" gives 12.
        result.value = static_cast<uint16_t>(result.value * 10 + (c - '0'));
    }
    return result;
}

// Meant for failures only: ok would get the null-input text too.
const char* decimal_failure_message(DecimalStatus status) {
    return status == DecimalStatus::not_numeric ? "\r\n?Input must be numeric$"
                                                : "\r\n?Null input not allowed$";
}

}  // namespace tarnel
