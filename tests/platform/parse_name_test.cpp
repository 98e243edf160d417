// 29h parse file name, and the 8.3 rules for host names.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "tests/support/fake_pc.h"

namespace {

// Runs two tables through the DOS name rules: typed text through dos::parse_file_name, and host
// file names through dos::directory_form_of_host_name. Names are compared as eleven characters,
// eight of name and three of extension, padded with blanks and without the dot. The FCB is filled
// with marker bytes before each parse, so a row shows both what the parser wrote and what it left
// alone.
struct ParseCase {
    const char* text;
    uint8_t control;
    uint8_t status;
    size_t consumed;
    uint8_t drive;
    const char* name11;
};

class ParseFileName : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFileName, FillsTheFcb) {
    FakePc pc;
    pc.add_drive('B');
    const ParseCase& c = GetParam();
    dos::Fcb fcb;
    std::memset(&fcb, 'k', sizeof fcb);  // "kept" shows what was left alone
    // Comes back only in the row with control 2; otherwise text without a drive gives 0.
    fcb.drive = 9;
    dos::ParseResult result = dos::parse_file_name(c.text, c.control, fcb);  // 29h
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.consumed, c.consumed);
    EXPECT_EQ(fcb.drive, c.drive);
    EXPECT_EQ(std::string(fcb.name, 8) + std::string(fcb.extension, 3), c.name11);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFileName,
    ::testing::Values(
        ParseCase{"a:", 0, 0, 2, 1, "           "}, ParseCase{"B:", 0, 0, 2, 2, "           "},
        ParseCase{"c:", 0, 0xFF, 2, 3, "           "},  // no drive C:
        ParseCase{"z:", 0, 0, 2, 26, "           "},    // the DOS's own drive
        ParseCase{"report.txt", 0, 0, 10, 0, "REPORT  TXT"},
        ParseCase{"b:verylongname.text rest", 0, 0, 19, 2, "VERYLONGTEX"},
        ParseCase{"*.*", 0, 1, 3, 0, "???????????"}, ParseCase{"a?c.d*", 0, 1, 6, 0, "A?C     D??"},
        ParseCase{"  , file.c", 1, 0, 10, 0, "FILE    C  "},  // a separator passed over
        ParseCase{"  , file.c", 0, 0, 2, 0, "           "},   // ... or not: it ends the name
        ParseCase{"name", 2, 0, 4, 9, "NAME       "},         // drive kept
        ParseCase{".ext", 4, 0, 4, 0, "kkkkkkkkEXT"},         // name kept
        ParseCase{"name", 8, 0, 4, 0, "NAME    kkk"},         // extension kept
        ParseCase{"name.", 8, 0, 5, 0, "NAME       "},        // a dot gives an empty extension
        ParseCase{"abc/def", 0, 0, 3, 0, "ABC        "},
        ParseCase{"x+y", 0, 0, 1, 0, "X          "}));

struct HostNameCase {
    const char* host_name;
    const char* form;  // nullptr: invisible to the emulated DOS
};

class HostNames : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(HostNames, HaveADirectoryFormOnlyWhenLegal) {
    // Has no terminator, hence the explicit length in the comparison, and holds nothing to read
    // until the call has succeeded.
    char form[11];
    bool legal = dos::directory_form_of_host_name(GetParam().host_name, form);
    if (GetParam().form == nullptr) {
        EXPECT_FALSE(legal);
    } else {
        ASSERT_TRUE(legal);
        EXPECT_EQ(std::string(form, 11), GetParam().form);
    }
}

// A part that is too long is refused here, not cut as the parser does: "12345678.123" just fits,
// "123456789" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostNames,
    ::testing::Values(HostNameCase{"readme.txt", "README  TXT"}, HostNameCase{"A", "A          "},
                      HostNameCase{"12345678.123", "12345678123"},
                      HostNameCase{"$&#!%'()-@^_`{}~.X", nullptr},  // name part too long
                      HostNameCase{"{a}~_-.@^!", "{A}~_-  @^!"}, HostNameCase{"123456789", nullptr},
                      HostNameCase{"a.1234", nullptr}, HostNameCase{"a.b.c", nullptr},
                      HostNameCase{".profile", nullptr}, HostNameCase{"README.", nullptr},
                      HostNameCase{"my file", nullptr}, HostNameCase{"a+b", nullptr},
                      HostNameCase{"a[1]", nullptr}, HostNameCase{"caf\xc3\xa9", nullptr},
                      HostNameCase{"con", nullptr}, HostNameCase{"Prn.txt", nullptr},
                      HostNameCase{"COM3", "COM3       "}));

}  // namespace
