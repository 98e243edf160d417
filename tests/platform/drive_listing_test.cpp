// The emulated DOS keeps a directory's listing while the directory does not change: what
// another process creates or deletes there, and what the DOS itself creates and deletes, is
// seen at the next look, in a directory last changed long ago (whose listing is kept) as in
// one changed just now (whose time of change cannot tell the next change apart).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/listed_names.h"
#include "tests/support/fake_pc.h"

namespace {

dos::Fcb named(const char* name11) {
    dos::Fcb fcb = {};
    std::memcpy(fcb.name, name11, 11);
    return fcb;
}

bool opens(const char* name11) {
    dos::Fcb fcb = named(name11);
    if (dos::open_file(fcb) != 0) {  // 0Fh
        return false;
    }
    dos::close_file(fcb);  // 10h
    return true;
}

bool opens_by_handle(const char* path) {
    const dos::Result<dos::Handle> opened = dos::open_handle(path, dos::access_read);  // 3Dh
    if (!opened.ok()) {
        return false;
    }
    dos::close_handle(opened.value);  // 3Eh
    return true;
}

struct DirectoryAge {
    const char* what;
    bool changed_long_ago;
};

class DriveListing : public testing::TestWithParam<DirectoryAge> {
  protected:
    void SetUp() override { dos::set_disk_transfer_area(area); }  // 1Ah

    // The directory as it stands, last changed a minute ago when the case says so.
    void settle() {
        if (GetParam().changed_long_ago) {
            const std::time_t then = std::time(nullptr) - 60;
            const struct timespec times[2] = {{then, 0}, {then, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, pc.drive_path('A').c_str(), times, 0), 0);
        }
    }

    // What a process other than the program does in drive A's directory.
    void elsewhere(const std::string& command) {
        const std::string line = "cd '" + pc.drive_path('A') + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }

    FakePc pc;
    uint8_t area[128] = {};
};

TEST_P(DriveListing, FilesCreatedElsewhereAfterALookupAreFound) {
    pc.write_file("old.txt", "o");
    settle();
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"OLD.TXT"});
    EXPECT_FALSE(opens("NEW     TXT"));
    elsewhere("echo n > new.txt && echo l > 'a long name.txt'");
    EXPECT_TRUE(opens("NEW     TXT"));
    EXPECT_TRUE(opens_by_handle("A:\\ALONGN~1.TXT"));
    EXPECT_EQ(listed_names(area), (std::vector<std::string>{"ALONGN~1.TXT", "NEW.TXT", "OLD.TXT"}));
}

TEST_P(DriveListing, FilesDeletedElsewhereAfterALookupAreGone) {
    pc.write_file("old.txt", "o");
    pc.write_file("gone.txt", "g");
    settle();
    EXPECT_TRUE(opens("GONE    TXT"));
    elsewhere("rm gone.txt");
    EXPECT_FALSE(opens("GONE    TXT"));
    EXPECT_FALSE(opens_by_handle("GONE.TXT"));
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"OLD.TXT"});
}

TEST_P(DriveListing, ANameCreatedAndDeletedElsewhereBetweenLookupsIsNotSeen) {
    pc.write_file("longfilename2.txt", "2");
    settle();
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"LONGFI~1.TXT"});
    elsewhere("echo 1 > longfilename1.txt && rm longfilename1.txt");
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"LONGFI~1.TXT"});
    EXPECT_TRUE(opens("LONGFI~1TXT"));
}

TEST_P(DriveListing, ANameTheProgramCreatesAndDeletesIsSeenEachTime) {
    pc.write_file("old.txt", "o");
    settle();
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"OLD.TXT"});
    for (int round = 0; round < 2; ++round) {
        dos::Fcb created = named("NEW     TXT");
        ASSERT_EQ(dos::create_file(created), 0);  // 16h
        ASSERT_EQ(dos::close_file(created), 0);   // 10h
        EXPECT_EQ(listed_names(area), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
        EXPECT_TRUE(opens_by_handle("NEW.TXT"));
        ASSERT_EQ(dos::delete_file(named("NEW     TXT")), 0);  // 13h
        EXPECT_FALSE(opens("NEW     TXT"));
        EXPECT_EQ(listed_names(area), std::vector<std::string>{"OLD.TXT"});
    }
    const dos::Result<dos::Handle> handle = dos::create_handle("A:\\LATER.TXT", 0);  // 3Ch
    ASSERT_TRUE(handle.ok());
    dos::close_handle(handle.value);  // 3Eh
    EXPECT_TRUE(opens("LATER   TXT"));
}

TEST_P(DriveListing, AFileWrittenAsideIsSeenOnceItTakesItsName) {
    settle();
    EXPECT_TRUE(listed_names(area).empty());
    dos::Fcb fcb = named("ASIDE   TXT");
    ASSERT_EQ(dos::create_file_aside(fcb), 0);
    EXPECT_TRUE(listed_names(area).empty());
    ASSERT_EQ(dos::close_file(fcb), 0);  // 10h
    EXPECT_EQ(listed_names(area), std::vector<std::string>{"ASIDE.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Ages, DriveListing,
                         testing::Values(DirectoryAge{"ChangedLongAgo", true},
                                         DirectoryAge{"ChangedJustNow", false}),
                         [](const testing::TestParamInfo<DirectoryAge>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
