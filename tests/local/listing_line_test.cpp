/*
 * Checks the text of a single directory listing line against exact strings, control characters
 * included. The helpers pack a date and a time into DOS words, put them into a file control block
 * with a name and a size, and turn the formatter's buffer into a string. A parameterized test
 * covers the stamps at the edges of the clock and the century.
 */
#include "platform/dos/listing_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tarnel {
namespace {

// The year counts from 1980 in the bits above 9, the month starts at bit 5. July 5, 1984 is 4 << 9
// | 7 << 5 | 5 = 2048 + 224 + 5 = 2277. Nothing is masked, so a value out of range would spill
// into its neighbour.
uint16_t date_word(unsigned year_field, unsigned month, unsigned day) {
    return static_cast<uint16_t>(year_field << 9 | month << 5 | day);
}
uint16_t time_word(unsigned hour, unsigned minute) {
    return static_cast<uint16_t>(hour << 11 | minute << 5);
}

// `name11` must have all 11 characters, blanks included and without a dot, because the two copies
// read exactly 8 and 3 bytes.
dos::Fcb file(const char* name11, uint32_t size, uint16_t date, uint16_t time) {
    dos::Fcb fcb = {};
    std::memcpy(fcb.name, name11, 8);
    std::memcpy(fcb.extension, name11 + 8, 3);
    fcb.file_size = size;
    fcb.date = date;
    fcb.time = time;
    return fcb;
}

std::string line_of(const dos::Fcb& fcb) {
    char line[dos::listing_line_size];
    // The string is built from the returned length, so the test relies on no terminating zero.
    const size_t length = dos::listing_line(fcb, line);
    return std::string(line, length);
}

TEST(ListingLine, WorkedExample) {
    const dos::Fcb test_txt = file("TEST    TXT", 1234, date_word(4, 7, 5), time_word(15, 7));
    EXPECT_EQ(line_of(test_txt), "\r\nTEST     TXT\t 1234\t  7-05-84\t 3:07p");
}

struct StampCase {
    unsigned year_field, month, day, hour, minute;
    const char* shown;  // date, TAB, time
};

class ListingStamp : public testing::TestWithParam<StampCase> {};

TEST_P(ListingStamp, DateAndTime) {
    const StampCase c = GetParam();
    const dos::Fcb fcb = file("A          ", 0, date_word(c.year_field, c.month, c.day),
                              time_word(c.hour, c.minute));
    EXPECT_EQ(line_of(fcb), std::string("\r\nA           \t 0\t ") + c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, ListingStamp,
    testing::Values(StampCase{0, 1, 1, 0, 0, " 1-01-80\t12:00a"},  // midnight is 12 a
                    StampCase{19, 12, 31, 11, 59, "12-31-99\t11:59a"},
                    StampCase{20, 1, 9, 12, 0, " 1-09-00\t12:00p"},  // noon is 12 p; 2000 is 00
                    StampCase{23, 10, 10, 13, 5, "10-10-03\t 1:05p"},
                    StampCase{44, 2, 29, 23, 30, " 2-29-24\t11:30p"}));

// The greatest 32-bit size has ten digits and must appear whole, still behind the one blank that
// shorter sizes have.
TEST(ListingLine, FullSizeWithoutPadding) {
    const dos::Fcb big = file("BIG     DAT", 4294967295u, date_word(4, 7, 5), time_word(9, 0));
    EXPECT_EQ(line_of(big), "\r\nBIG      DAT\t 4294967295\t  7-05-84\t 9:00a");
}

}  // namespace
}  // namespace tarnel
