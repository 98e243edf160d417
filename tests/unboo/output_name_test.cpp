/*
 * Checks two functions on output names: one sorts a name into plain, empty or not plain, the other
 * turns a name into text fit for the console. The first runs over a table, the second over a few
 * strings with control bytes in them.
 */
#include "unboo/output_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using unboo::NameCheck;

struct OutputNameCase {
    std::string name;
    NameCheck expected;
};

void PrintTo(const OutputNameCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

// The row with a NUL needs the s suffix: a bare literal would end at the NUL and test "OUT"
// instead.
const std::vector<OutputNameCase> output_name_cases = {
    {"MSTARNEL.EXE", NameCheck::plain},
    {"a b.c", NameCheck::plain},
    {".hidden", NameCheck::plain},
    {"C:TARNEL.EXE", NameCheck::plain},  // no drives here: the colon is a name character
    {"", NameCheck::empty},
    {"/etc/passwd", NameCheck::not_plain},
    {"BIN/TARNEL.EXE", NameCheck::not_plain},
    {"\\TARNEL.EXE", NameCheck::not_plain},
    {"..", NameCheck::not_plain},
    {"..X", NameCheck::not_plain},
    {"X..", NameCheck::not_plain},
    {"OUT\0.EXE"s, NameCheck::not_plain},
};

class UnbooOutputName : public testing::TestWithParam<OutputNameCase> {};

TEST_P(UnbooOutputName, IsCheckedAsAPlainName) {
    EXPECT_EQ(unboo::check_output_name(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, UnbooOutputName, testing::ValuesIn(output_name_cases));

TEST(UnbooShownName, ControlCharactersShowAsTheirImages) {
    EXPECT_EQ(unboo::shown_name("PLAIN.EXE"), "PLAIN.EXE");
    // An image is the code with bit 64 flipped: 1B becomes "[" and 7F becomes "?".
    EXPECT_EQ(unboo::shown_name("\x1b[2J\x07\r\n\x7f"), "^[[2J^G^M^J^?");
    // 80 to 9F show as "M-" and the image of the code less 80, so 9B gives "M-^["; E9 lies above
    // them and passes as it is.
    EXPECT_EQ(unboo::shown_name("\x9b\x80\xe9"), "M-^[M-^@\xe9");
}

}  // namespace
