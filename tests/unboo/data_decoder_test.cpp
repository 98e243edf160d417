/*
 * Checks the data line decoder by comparing whole traces: the decoded bytes, the runs and the cut
 * lines, the last two with the byte offset at which they were reported. A table of cases goes
 * through decode_data three ways, in one piece, byte by byte and in every chunk size between, and
 * must give the same trace each time. Two further tests build their own input, one from nearly
 * every byte value and one from a very long line.
 */
#include "unboo/data_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/unboo/decode_trace.h"

namespace {

using namespace std::string_literals;
using unboo_test::decode_data;
using unboo_test::Trace;

struct DecodeCase {
    const char* what;
    std::string data;  // data lines, line 2 of the boot file first
    Trace expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description on failure instead
// of dumping the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.what;
}

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

using Runs = std::vector<std::pair<std::size_t, int>>;
using CutLines = std::vector<std::pair<std::size_t, std::uint64_t>>;

// Events left out default to empty lists, so such a case also asserts that none was reported.
Trace trace(std::string bytes, Runs runs = {}, CutLines cut_lines = {}) {
    return {std::move(bytes), std::move(runs), std::move(cut_lines)};
}

// A character's value is its code less 48. "CF5^" is 19, 22, 5, 46, which as four 6-bit fields
// make 0x4d616e, "Man"; a run count of "~" is 126 - 48 = 78. In "00\r0" the carriage return is
// -35: the middle byte is -35 / 4 cut toward zero, -8 or 0xf8, and the last is the low byte of -35
// * 64, 0x40. Expected bytes containing a zero need the s suffix, since a plain literal would stop
// there.
const std::vector<DecodeCase> decode_cases = {
    {"four 0 give three zero bytes", "0000\r\n", trace(zeros(3))},
    {"four o give three 255 bytes", "oooo\r\n", trace("\xff\xff\xff")},
    {"a group is 24 bits, most significant first", "CF5^\r\n", trace("Man")},
    {"run of five zero bytes", "~5\r\n", trace(zeros(5), {{0, 5}})},
    {"run count 0 adds none but is shown", "~0\r\n", trace("", {{0, 0}})},
    {"largest run, count character ~", "~~\r\n", trace(zeros(78), {{0, 78}})},
    {"groups and runs run together", "oooo~3CF5^\r\n", trace("\xff\xff\xff\0\0\0Man"s, {{3, 3}})},
    {"one character left at the end is ignored", "0000o\r\n", trace(zeros(3))},
    {"two characters left at the end are ignored", "0000oo\r\n", trace(zeros(3))},
    {"~ alone contributes nothing", "~\r\n", trace("")},
    {"~ at the end of a line after a group", "oooo~\r\n", trace("\xff\xff\xff")},
    {"empty data line contributes nothing", "\r\n\r\n", trace("")},
    {"line feed alone ends a line", "~1\n0000\n", trace(zeros(4), {{0, 1}})},
    {"last line without a line end", "0000\r\noooo", trace("\0\0\0\xff\xff\xff"s)},
    {"carriage return at the end of the file ends the line", "oooo\r", trace("\xff\xff\xff")},
    // Quirks kept on purpose: values outside 0..63 go through the same formula.
    {"a run count below 0 adds none", "~/\r\n", trace("", {{0, -1}})},
    {"a run count byte above 127 counts from its unsigned code", "~\xff\r\n",
     trace(zeros(207), {{0, 207}})},
    {"~ inside a group is a group character of value 78", "0~00\r\n", trace("\x04\xe0\x00"s)},
    {"a carriage return not before a line feed is line content", "00\r00\r\n",
     trace("\x00\xf8\x40"s)},
    // Nothing is taken from the next line to finish an item.
    {"a cut group is dropped and its line reported", "0000000\r\n", trace(zeros(3), {}, {{3, 2}})},
    {"a cut group does not borrow from the next line", "000\r\noooo\r\n",
     trace("\xff\xff\xff", {}, {{0, 2}})},
    {"~ does not take its count from the next line", "~\r\n5000\r\n", trace("\x14\x00\x00"s)},
    {"two characters left do not join the next line", "oo\r\n0000\r\n", trace(zeros(3))},
    {"cut groups are reported by boot file line number", "\r\n000\r\n0000\r\n000",
     trace(zeros(3), {}, {{0, 3}, {3, 5}})},
};

class UnbooDecodeCase : public testing::TestWithParam<DecodeCase> {};

// One more than the size keeps the chunk above zero, without which decode_data would never
// advance.
TEST_P(UnbooDecodeCase, DecodesWhole) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decode_data(c.data, c.data.size() + 1), c.expected);
}

TEST_P(UnbooDecodeCase, DecodesByteByByte) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decode_data(c.data, 1), c.expected);
}

// Inputs of two bytes or fewer skip the loop; the other two tests cover them.
TEST_P(UnbooDecodeCase, DecodesSplitAnywhere) {
    const DecodeCase& c = GetParam();
    for (std::size_t chunk = 2; chunk < c.data.size(); ++chunk) {
        EXPECT_EQ(decode_data(c.data, chunk), c.expected) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnbooDecodeCase, testing::ValuesIn(decode_cases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             // GoogleTest needs unique names, so descriptions must still differ
                             // after conversion.
                             return tarnel::test::case_name(info.param.what);
                         });

// Whatever the byte, a group starting with "0" gives exactly three bytes and a run
// counted by it at most 207 zero bytes.
TEST(UnbooDecodeMalformed, EveryByteValueIsDecodedWithinBounds) {
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (c == '\r' || c == '\n') {
            continue;
        }
        // The leading "0" keeps the item a group even when c is "~".
        const Trace group = decode_data("0"s + c + c + c + "\r\n", 4);
        EXPECT_EQ(group.bytes.size(), 3u) << "code " << code;
        const Trace run = decode_data("~"s + c + "\r\n", 1);
        // Uses code, not c, because char may be signed: 255 must give 207 zeros, and codes up to
        // 48 none.
        EXPECT_EQ(run.bytes, zeros(code > 48 ? code - 48 : 0)) << "code " << code;
    }
}

TEST(UnbooDecodeMalformed, HugeLineIsDecodedAsItStreams) {
    const std::size_t groups = 100000;
    std::string line;
    for (std::size_t i = 0; i < groups; ++i) {
        line += "oooo";
    }
    const Trace decoded = decode_data(line + "000\r\n", 4096);
    EXPECT_EQ(decoded.bytes, std::string(3 * groups, '\xff'));
    EXPECT_EQ(decoded.cut_lines, (CutLines{{3 * groups, 2}}));
}

}  // namespace
