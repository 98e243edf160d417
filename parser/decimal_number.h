#pragma once
// Reading a typed decimal number: SET KEY SCAN codes and the generic build's file handles.

#include <cstddef>
#include <cstdint>

namespace tarnel {

enum class DecimalStatus : uint8_t {
    ok,
    empty,        // nothing, or spaces only
    not_numeric,  // a character other than a digit or a space
};

struct DecimalNumber {
    DecimalStatus status;
    uint16_t value;  // the digits, kept to 16 bits
};

// Spaces anywhere are skipped.
DecimalNumber convert_decimal(const uint8_t* text, size_t length);

// The message for a failed conversion, CR LF first: "?Null input not allowed" or
// "?Input must be numeric" (dollar-ended).
const char* decimal_failure_message(DecimalStatus status);

}  // namespace tarnel
