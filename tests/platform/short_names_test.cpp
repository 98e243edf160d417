// Host files whose names are no 8.3 names, seen by the emulated DOS under short names as the
// FAT file systems of the era made them: the rules, collisions, names legal already, and what
// a search, an open and a create do with them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/listed_names.h"
#include "tests/support/fake_pc.h"

namespace {

// Puts files on the emulated PC's drive and checks the names under which DOS calls see them.
// ShortNames fills a directory from a table row and lists it by searching; ShortNamed opens,
// creates and sets aside single files through FCBs. Both fixtures register their own area as the
// disk transfer area in SetUp, because searches and reads deliver their results there.
struct DirectoryCase {
    const char* what;
    std::vector<std::string> host_names;
    std::vector<std::string> listed;  // in the order a search reports them
};

class ShortNames : public testing::TestWithParam<DirectoryCase> {
  protected:
    void SetUp() override { dos::set_disk_transfer_area(area); }  // 1Ah
    FakePc pc;
    uint8_t area[128] = {};
};

TEST_P(ShortNames, OfADirectory) {
    for (const std::string& name : GetParam().host_names) {
        pc.write_file(name, name);
    }
    EXPECT_EQ(listed_names(area), GetParam().listed);
    // As long as the directory does not change, the names stay.
    EXPECT_EQ(listed_names(area), GetParam().listed);
}

// Numbers follow the sorted host names, not the order of creation: longfile-one, longfile-three
// and longfile-two get 1, 2 and 3. The last dot begins the extension and earlier ones drop out, so
// "x;y,z.tar.gz" becomes XYZTAR~1.GZ. A short name part does not spare a file its number:
// data.json has four letters in its extension and becomes DATA~1.JSO. With two digits, 5 + 1 + 2
// characters fill the eight.
INSTANTIATE_TEST_SUITE_P(
    Rules, ShortNames,
    testing::Values(
        DirectoryCase{"the first six characters and the first three of the extension",
                      {"longfilename.txt", "data.json"},
                      {"DATA~1.JSO", "LONGFI~1.TXT"}},
        DirectoryCase{"blanks left out", {"my report.txt"}, {"MYREPO~1.TXT"}},
        DirectoryCase{"collisions take the next number, in the host names' order",
                      {"longfile-two.txt", "longfile-one.txt", "longfile-three.txt"},
                      {"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT"}},
        DirectoryCase{"a number that a name holds already is passed over",
                      {"LONGFI~1.TXT", "longfilename.txt"},
                      {"LONGFI~1.TXT", "LONGFI~2.TXT"}},
        DirectoryCase{
            "from the tenth on the name keeps five characters",
            {"abcdefgh01.c", "abcdefgh02.c", "abcdefgh03.c", "abcdefgh04.c", "abcdefgh05.c",
             "abcdefgh06.c", "abcdefgh07.c", "abcdefgh08.c", "abcdefgh09.c", "abcdefgh10.c"},
            {"ABCDEF~1.C", "ABCDEF~2.C", "ABCDEF~3.C", "ABCDEF~4.C", "ABCDEF~5.C", "ABCDEF~6.C",
             "ABCDEF~7.C", "ABCDEF~8.C", "ABCDEF~9.C", "ABCDE~10.C"}},
        DirectoryCase{"dotfiles: a leading dot is no extension",
                      {".profile", ".config.json"},
                      {"CONFIG~1.JSO", "PROFIL~1"}},
        DirectoryCase{"characters an 8.3 name cannot hold are left out",
                      {"a+b=c[1].txt", "caf\xc3\xa9.text", "x;y,z.tar.gz"},
                      {"ABC1~1.TXT", "CAF~1.TEX", "XYZTAR~1.GZ"}},
        DirectoryCase{"a name of nothing legal is the number alone", {"++.txt"}, {"~1.TXT"}},
        DirectoryCase{"a device's name", {"con.txt", "aux"}, {"AUX~1", "CON~1.TXT"}},
        DirectoryCase{"8.3 names keep their names, whatever their case",
                      {"readme.txt", "Makefile", "A.B"},
                      {"A.B", "MAKEFILE", "README.TXT"}}),
    [](const testing::TestParamInfo<DirectoryCase>& info) {
        // Test names allow no blanks or punctuation, so the index stands in for the text in what.
        return "Case" + std::to_string(info.index);
    });

class ShortNamed : public testing::Test {
  protected:
    void SetUp() override { dos::set_disk_transfer_area(area); }  // 1Ah
    static dos::Fcb named(const char* name11) {
        dos::Fcb fcb = {};
        // The eleven characters fill the name and run on into the extension, so name11 must be
        // padded with blanks to full length and have no dot.
        std::memcpy(fcb.name, name11, 11);
        return fcb;
    }
    FakePc pc;
    uint8_t area[128] = {};
};

TEST_F(ShortNamed, AFileOpensByItsShortNameAndIsTheHostFile) {
    pc.write_file("longfilename.txt", "the long file");
    dos::Fcb fcb = named("LONGFI~1TXT");
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    EXPECT_EQ(fcb.file_size, 13u);
    // The 13 bytes are less than one record, so the first read already meets the end of the file
    // and answers 3 instead of 0.
    ASSERT_EQ(dos::sequential_read(fcb), 3);  // 14h, a partial record
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area), 13), "the long file");
    EXPECT_EQ(dos::close_file(fcb), 0);  // 10h
}

TEST_F(ShortNamed, AFileCreatedUnderAFreeShortNameTakesThatName) {
    dos::Fcb fcb = named("REPORT~1TXT");
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    EXPECT_EQ(dos::close_file(fcb), 0);   // 10h
    // The host file itself bears the short name here; no longer name stands behind it.
    EXPECT_EQ(pc.files(), std::vector<std::string>{"REPORT~1.TXT"});
}

TEST_F(ShortNamed, FilesWrittenAsideStayUnseen) {
    pc.write_file("notes.markdown", "x");
    dos::Fcb fcb = named("NEW     TXT");
    ASSERT_EQ(dos::create_file_aside(fcb), 0);
    // The search runs while NEW.TXT is still aside, between its creation and its discarding, and
    // must report only the file that was there before.
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"NOTES~1.MAR"});
    EXPECT_EQ(dos::discard_file_aside(fcb), 0);
}

}  // namespace
