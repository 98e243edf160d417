/*
 * Checks the conversion of typed text to a 16-bit decimal number, its status for unusable text,
 * and the message for each failure.
 */
#include "parser/decimal_number.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

DecimalNumber convert(const std::string& text) {
    // The length is passed along, so the conversion doesn't depend on a terminating zero.
    return convert_decimal(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

struct Case {
    const char* text;
    DecimalStatus status;
    uint16_t value;
};

class DecimalConversion : public testing::TestWithParam<Case> {};

TEST_P(DecimalConversion, Reads) {
    const Case c = GetParam();
    const DecimalNumber number = convert(c.text);
    EXPECT_EQ(number.status, c.status) << '"' << c.text << '"';
    // In the failing cases the value is a filler and isn't compared.
    if (c.status == DecimalStatus::ok) {
        EXPECT_EQ(number.value, c.value) << '"' << c.text << '"';
    }
}

// Blanks are skipped wherever they stand, even between digits, but a tab or a sign is not numeric.
// Overflow wraps and still reports ok: 70000 - 65536 = 4464.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalConversion,
    testing::Values(Case{"300", DecimalStatus::ok, 300}, Case{" 3 0 0 ", DecimalStatus::ok, 300},
                    Case{"0", DecimalStatus::ok, 0}, Case{"65535", DecimalStatus::ok, 65535},
                    // Kept to 16 bits.
                    Case{"65536", DecimalStatus::ok, 0}, Case{"70000", DecimalStatus::ok, 4464},
                    Case{"", DecimalStatus::empty, 0}, Case{"   ", DecimalStatus::empty, 0},
                    Case{"3x", DecimalStatus::not_numeric, 0},
                    Case{"-1", DecimalStatus::not_numeric, 0},
                    Case{"\t1", DecimalStatus::not_numeric, 0}));

TEST(DecimalConversion, MessagesStartOnANewLine) {
    // The "$" belongs to the text: it is the mark at which DOS function 9 stops printing.
    EXPECT_STREQ(decimal_failure_message(DecimalStatus::empty), "\r\n?Null input not allowed$");
    EXPECT_STREQ(decimal_failure_message(DecimalStatus::not_numeric),
                 "\r\n?Input must be numeric$");
}

}  // namespace
}  // namespace tarnel
