/*
 * Feeds first lines to unboo::NameLine in one piece and in small chunks, and checks that the name,
 * the too-long answer and the number of bytes taken stay the same wherever the cuts fall. The
 * parameterized test takes its files from a table and keeps to one order of calls: feed until the
 * line is complete, then finish, then read the results. A separate test feeds a line again after
 * its end.
 */
#include "unboo/name_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct NameCase {
    const char* what;
    std::string file;
    std::string name;
    bool too_long;
    std::size_t line_length;  // bytes of line 1 with its line end
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.what;
}

// Defined above the table because globals of one file are initialized in order, and the table
// copies both strings.
const std::string twenty = "ABCDEFGHIJ.KLMNOPQRS";
const std::string twenty_one = twenty + "T";

const std::vector<NameCase> name_cases = {
    {"name ended by CR LF", "MSTARNEL.EXE\r\n0000\r\n", "MSTARNEL.EXE", false, 14},
    {"name ended by LF alone", "MSTARNEL.EXE\n0000\n", "MSTARNEL.EXE", false, 13},
    {"twenty characters are a name", twenty + "\r\n0000", twenty, false, 22},
    {"twenty-one characters are another version", twenty_one + "\r\n0000", twenty, true, 23},
    {"a huge first line is another version", std::string(100000, 'A') + "\r\n",
     "AAAAAAAAAAAAAAAAAAAA", true, 100002},
    {"empty file", "", "", false, 0},
    {"empty first line", "\r\n0000\r\n", "", false, 2},
    {"only a name line without a line end", "OUT.EXE", "OUT.EXE", false, 7},
    {"carriage return at the end of the file ends the line", "OUT.EXE\r", "OUT.EXE", false, 8},
    {"carriage return inside the line is part of the name", "A\rB\r\n", "A\rB", false, 5},
    {"a carriage return counts toward the limit", twenty + "\r\r\n", twenty, true, 23},
};

class UnbooNameLine : public testing::TestWithParam<NameCase> {};

TEST_P(UnbooNameLine, ReadsLineOneSplitAnywhere) {
    const NameCase& c = GetParam();
    // One more than the file size puts the whole file into one chunk and keeps the step above zero
    // for the empty file.
    std::vector<std::size_t> chunk_sizes = {c.file.size() + 1};
    // The cap keeps the 100,000-character case from running once for each possible size.
    for (std::size_t chunk = 1; chunk <= std::min<std::size_t>(c.file.size(), 64); ++chunk) {
        chunk_sizes.push_back(chunk);
    }
    for (const std::size_t chunk : chunk_sizes) {
        unboo::NameLine line;
        std::size_t used = 0;
        for (std::size_t at = 0; at < c.file.size() && !line.complete(); at += chunk) {
            used += line.feed(std::string_view(c.file).substr(at, chunk));
        }
        // Some cases run out of bytes before any LF; this call tells the line that the file has
        // ended.
        line.finish();
        EXPECT_EQ(line.name(), c.name) << "chunks of " << chunk;
        EXPECT_EQ(line.too_long(), c.too_long) << "chunks of " << chunk;
        EXPECT_EQ(used, c.line_length) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnbooNameLine, testing::ValuesIn(name_cases));

TEST(UnbooNameLineAfterEnd, TakesNothingMore) {
    unboo::NameLine line;
    EXPECT_EQ(line.feed("OUT\r\n"), 5u);
    EXPECT_EQ(line.feed("0000\r\n"), 0u);
    EXPECT_EQ(line.name(), "OUT");
}

}  // namespace
