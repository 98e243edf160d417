// File control block services against a temporary directory as drive A:.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/dos.h"
#include "tests/support/fake_pc.h"

namespace {

// The tests fill a zeroed control block with a blank-padded name of 11 characters and no dot, then
// pass it to the FCB services, which work on the host directory behind drive A. Records and search
// results both go through one transfer area, so a result has to be looked at before the next call
// overwrites it. What the DOS side did is then checked from the host side through pc.files and
// pc.read_file. In the block, drive 0 means the current drive, 1 is A and 2 is B.
dos::Fcb fcb_named(const char* name11, uint8_t drive = 0) {
    dos::Fcb fcb = {};
    fcb.drive = drive;
    std::memcpy(fcb.name, name11, 11);
    return fcb;
}

// A search puts the drive in byte 0 and the padded name in bytes 1 to 11. The copy lets callers
// collect names while later searches reuse the area.
std::string found_name(const uint8_t* area) {
    return std::string(reinterpret_cast<const char*>(area) + 1, 11);
}

class Fcb : public ::testing::Test {
  protected:
    // The address is handed over once per test; the later reads, writes and searches all use this
    // same buffer.
    void SetUp() override { dos::set_disk_transfer_area(area); }  // 1Ah

    // Writes records of text through the FCB, then lowers the file size to the text's length.
    void write_text(dos::Fcb& fcb, const std::string& text) {
        // A text of 300 bytes takes three records, at 0, 128 and 256, and the last copies 44
        // bytes. An empty text writes no record and sets the size to 0.
        for (size_t at = 0; at < text.size(); at += 128) {
            // Filling the record first keeps the end of the previous one out of a short last
            // record.
            std::memset(area, 0x1A, sizeof area);
            std::memcpy(area, text.data() + at, std::min<size_t>(128, text.size() - at));
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_EQ(dos::sequential_write(fcb), 0);  // 15h
        }
        // The close goes by this field: for 300 bytes of text, the 384 bytes written end up as a
        // file of 300.
        fcb.file_size = static_cast<uint32_t>(text.size());
    }

    FakePc pc;
    uint8_t area[128] = {};
};

TEST_F(Fcb, CreateWritesUpperCaseNameAndTheFileSizeDecidesTheLength) {
    dos::Fcb fcb = fcb_named("new     txt");
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    // The block went in with drive 0 and record size 0; the create has put in the real drive
    // number and the default record size.
    EXPECT_EQ(fcb.drive, 1);
    EXPECT_EQ(fcb.record_size, 128);
    std::string text(300, 'x');
    write_text(fcb, text);
    EXPECT_EQ(dos::close_file(fcb), 0);  // 10h
    EXPECT_EQ(pc.files(), std::vector<std::string>{"NEW.TXT"});
    EXPECT_EQ(pc.read_file("NEW.TXT"), text);
}

TEST_F(Fcb, ALengthOfWholeRecordsEndsExactlyAtTheLastByte) {
    dos::Fcb fcb = fcb_named("EXACT   DAT");
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    write_text(fcb, std::string(256, 'y'));
    // Two full records have been written, so the block now points at the third, numbered 2 as the
    // count starts at 0.
    EXPECT_EQ(fcb.current_record, 2);
    dos::close_file(fcb);  // 10h
    EXPECT_EQ(pc.read_file("EXACT.DAT")->size(), 256u);
}

TEST_F(Fcb, ReadsRecordsWholePartialAndEnd) {
    pc.write_file("data.bin", std::string(130, 'd'));
    dos::Fcb fcb = fcb_named("DATA    BIN");
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    EXPECT_EQ(fcb.file_size, 130u);
    EXPECT_EQ(dos::sequential_read(fcb), 0);  // 14h
    EXPECT_EQ(area[127], 'd');
    EXPECT_EQ(dos::sequential_read(fcb), 3);  // 14h, partial: the rest is zeros
    EXPECT_EQ(area[1], 'd');
    // The first read left a d in this byte, so the zero shows that the partial read clears the
    // rest of the record.
    EXPECT_EQ(area[2], 0);
    EXPECT_EQ(dos::sequential_read(fcb), 1);  // 14h
    EXPECT_EQ(dos::close_file(fcb), 0);       // 10h
    EXPECT_EQ(pc.read_file("data.bin")->size(), 130u) << "reading leaves the length alone";
}

TEST_F(Fcb, OpenIsCaseInsensitiveAndFillsDateAndTime) {
    pc.write_file("MixEd.Txt", "abc");
    dos::Fcb fcb = fcb_named("MIXED   TXT");
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    EXPECT_EQ(fcb.file_size, 3u);
    // The top seven bits of a DOS date hold the year less 1980, so 40 or more means 2020 or later,
    // as fits a file written just now.
    EXPECT_GE(fcb.date >> 9, 40) << "year since 1980";
    dos::close_file(fcb);  // 10h
}

TEST_F(Fcb, CreateReplacesAnExistingFileWhateverItsCase) {
    pc.write_file("old.txt", "old contents");
    dos::Fcb fcb = fcb_named("OLD     TXT");
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    write_text(fcb, "new");
    dos::close_file(fcb);  // 10h
    // The host file keeps its own lower-case name; a second entry OLD.TXT beside it would be a
    // different file on a case-sensitive host.
    EXPECT_EQ(pc.files(), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(pc.read_file("old.txt"), "new");
}

TEST_F(Fcb, RefusesWhatCannotBeOpenedOrCreated) {
    dos::Fcb missing = fcb_named("MISSING    ");
    EXPECT_EQ(dos::open_file(missing), 0xFF);  // 0Fh
    dos::Fcb wild = fcb_named("A???????TXT");
    EXPECT_EQ(dos::create_file(wild), 0xFF);  // 16h
    // Blanks may pad the end of the name but not stand inside it.
    dos::Fcb spaced = fcb_named("MY FILE TXT");
    EXPECT_EQ(dos::create_file(spaced), 0xFF);  // 16h
    dos::Fcb no_drive = fcb_named("FILE    TXT", 2);
    EXPECT_EQ(dos::create_file(no_drive), 0xFF);  // 16h: B: is no drive
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(Fcb, SecondDriveAndCurrentDrive) {
    pc.add_drive('B');
    dos::Fcb fcb = fcb_named("ON      B  ", 2);
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    dos::close_file(fcb);                 // 10h
    EXPECT_EQ(pc.files('B'), std::vector<std::string>{"ON.B"});
    // Here drives count from 0, so 1 is B, while in the block above B is 2.
    dos::select_disk(1);                // 0Eh
    EXPECT_EQ(dos::current_disk(), 1);  // 19h
    dos::Fcb again = fcb_named("ON      B  ");
    EXPECT_EQ(dos::open_file(again), 0);  // 0Fh on the default drive
    // The block was passed with drive 0; the open replaced it with the number of the drive it
    // used.
    EXPECT_EQ(again.drive, 2);
    dos::close_file(again);             // 10h
    dos::select_disk(7);                // 0Eh: H: is no drive, B: stays
    EXPECT_EQ(dos::current_disk(), 1);  // 19h
}

TEST_F(Fcb, SearchFillsTheTransferAreaAsMsDosDoes) {
    pc.write_file("report.txt", std::string(1234, 'r'));
    ASSERT_EQ(dos::search_first(fcb_named("REPORT  TXT")), 0);  // 11h
    EXPECT_EQ(area[0], 1) << "drive byte";
    EXPECT_EQ(found_name(area), "REPORT  TXT");
    EXPECT_EQ(area[12], 0x20) << "archive attribute";
    uint32_t size;
    // The size starts at byte 29, which need not be aligned for a 32-bit read, so it is copied out
    // byte by byte.
    std::memcpy(&size, area + 29, 4);
    EXPECT_EQ(size, 1234u);
    uint16_t date = static_cast<uint16_t>(area[25] | area[26] << 8);
    EXPECT_GE(date >> 9, 40);
}

// The host names that are no 8.3 names (and a device's name) are seen by their short names.
TEST_F(Fcb, SearchWithWildcardsGoesInNameOrderAndSeesLongNamesByTheirShortNames) {
    for (const char* name : {"abc2.txt", "ABC1.TXT", "abc3.doc", "toolongname.txt", "two.dots.txt",
                             "sp ace.txt", "README.", ".hidden", "CON.TXT", "b.txt"}) {
        pc.write_file(name, "x");
    }
    ::mkdir((pc.drive_path('A') + "/ABCDIR.TXT").c_str(), 0755);
    // The question marks also match the blanks that pad a shorter name. ABC3.DOC fails on its
    // extension, and ABCDIR.TXT is left out because it is a directory.
    dos::Fcb pattern = fcb_named("ABC?????TXT");
    std::vector<std::string> found;
    // The same block goes to both calls: search_next goes on from what search_first began, and any
    // status but 0 ends the loop.
    for (uint8_t status = dos::search_first(pattern); status == 0;  // 11h
         status = dos::search_next(pattern)) {                      // 12h
        found.push_back(found_name(area));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"ABC1    TXT", "ABC2    TXT"}));

    dos::Fcb all = fcb_named("???????????");
    found.clear();
    for (uint8_t status = dos::search_first(all); status == 0; status = dos::search_next(all)) {
        found.push_back(found_name(area));
    }
    // Short names drop blanks and inner dots, keep at most six characters and add ~1: two.dots.txt
    // becomes TWODOT~1.TXT. CON.TXT gets one too, since its plain name would mean the device.
    EXPECT_EQ(found,
              (std::vector<std::string>{"ABC1    TXT", "ABC2    TXT", "ABC3    DOC", "B       TXT",
                                        "CON~1   TXT", "HIDDEN~1   ", "README~1   ", "SPACE~1 TXT",
                                        "TOOLON~1TXT", "TWODOT~1TXT"}));
}

TEST_F(Fcb, ACopyOfTheSearchBlockGoesOnWhereTheSearchStands) {
    pc.write_file("A1", "");
    pc.write_file("A2", "");
    pc.write_file("A3", "");
    dos::Fcb search = fcb_named("A?         ");
    ASSERT_EQ(dos::search_first(search), 0);  // 11h
    dos::Fcb saved = search;
    dos::Fcb opened = fcb_named("A1         ");
    ASSERT_EQ(dos::open_file(opened), 0);   // 0Fh, between the searches
    dos::close_file(opened);                // 10h
    ASSERT_EQ(dos::search_next(saved), 0);  // 12h
    EXPECT_EQ(found_name(area), "A2         ");
    // The original was last used for A1, yet it gives A3: the copy's step to A2 moved the search
    // for both, so the place reached is not held in the block's own bytes.
    ASSERT_EQ(dos::search_next(search), 0);  // 12h
    EXPECT_EQ(found_name(area), "A3         ");
    EXPECT_EQ(dos::search_next(search), 0xFF);  // 12h
}

TEST_F(Fcb, SearchOnNoDriveOrWithNoMatchFails) {
    EXPECT_EQ(dos::search_first(fcb_named("???????????")), 0xFF);     // 11h, empty drive
    EXPECT_EQ(dos::search_first(fcb_named("???????????", 3)), 0xFF);  // 11h, C: is none
    EXPECT_EQ(dos::search_next(fcb_named("NEVER   SRC")), 0xFF);      // 12h without 11h
}

TEST_F(Fcb, DeleteErasesEveryMatchAndOnlyThose) {
    for (const char* name : {"x1.tmp", "X2.TMP", "x3.txt", "long_name.tmp"}) {
        pc.write_file(name, "x");
    }
    // The match ignores case, so x1.tmp goes too, while x3.txt differs in the extension and
    // long_name.tmp in the first letter.
    EXPECT_EQ(dos::delete_file(fcb_named("X?      TMP")), 0);  // 13h
    EXPECT_EQ(pc.files(), (std::vector<std::string>{"long_name.tmp", "x3.txt"}));
    EXPECT_EQ(dos::delete_file(fcb_named("X?      TMP")), 0xFF);  // 13h, nothing left
}

TEST_F(Fcb, PrinterThroughAnFcbIsCutToTheFileSize) {
    dos::Fcb fcb = fcb_named("PRN        ");
    ASSERT_EQ(dos::create_file(fcb), 0);  // 16h
    write_text(fcb, std::string(130, 'p') + "\x1A");
    // The text is 131 bytes, two records. The first goes out once the second is written; the
    // second is held because only the file size, set afterwards, tells that 3 of its bytes count.
    EXPECT_EQ(pc.printer(), std::string(128, 'p')) << "the last record waits for the close";
    dos::close_file(fcb);  // 10h
    EXPECT_EQ(pc.printer(), std::string(130, 'p') + "\x1A");
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(Fcb, ManyOpenFcbsAllKeepWorking) {
    constexpr int count = 40;
    // The vector may move its elements as it grows, so blocks that are already open must go on
    // working at a new address.
    std::vector<dos::Fcb> fcbs;
    for (int i = 0; i < count; ++i) {
        char name[12];
        // F, a number padded to seven places and TXT make 11 characters, and the closing zero
        // fills the array of 12.
        std::snprintf(name, sizeof name, "F%-7dTXT", i);
        fcbs.push_back(fcb_named(name));
        ASSERT_EQ(dos::create_file(fcbs.back()), 0);  // 16h
    }
    // Writing starts only after the last create, so all 40 files are open at the same time. File i
    // gets i + 1 bytes, which tells them apart.
    for (int i = 0; i < count; ++i) {
        write_text(fcbs[i], std::string(static_cast<size_t>(i + 1), 'a'));
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(dos::close_file(fcbs[i]), 0);  // 10h
    }
    EXPECT_EQ(pc.read_file("F0.TXT"), "a");
    EXPECT_EQ(pc.read_file("F39.TXT"), std::string(40, 'a'));
}

TEST_F(Fcb, FileSizeCountsRecordsRoundedUpAndSeesAnOpenFileShrink) {
    pc.write_file("SIZE.DAT", std::string(300, 'x'));
    dos::Fcb fcb = fcb_named("SIZE    DAT");
    // The size must be set by hand as no open has filled it in; 300 bytes in records of 128 round
    // up from 2.3 to 3.
    fcb.record_size = 128;
    EXPECT_EQ(dos::file_size(fcb), 0);  // 23h, not open
    EXPECT_EQ(uint32_t{fcb.random_record}, 3u);
    ASSERT_EQ(dos::open_file(fcb), 0);  // 0Fh
    pc.write_file("SIZE.DAT", std::string(5, 'x'));
    // With records of one byte the count is the length in bytes, 5 after the host file was
    // shortened.
    fcb.record_size = 1;
    EXPECT_EQ(dos::file_size(fcb), 0);  // 23h
    EXPECT_EQ(uint32_t{fcb.random_record}, 5u);
    EXPECT_EQ(uint32_t{fcb.file_size}, 300u);  // as the open found it
    dos::close_file(fcb);                      // 10h
    dos::Fcb missing = fcb_named("MISSING DAT");
    missing.record_size = 1;
    EXPECT_EQ(dos::file_size(missing), 0xFF);  // 23h
}

// A file created aside is invisible until its close gives it its FCB's name; until then, or
// when it is discarded, the old file of that name stays as it was.
TEST_F(Fcb, AFileCreatedAsideTakesItsNameOnlyAtItsClose) {
    pc.write_file("REPORT.TXT", "old");
    dos::Fcb fcb = fcb_named("REPORT  TXT");
    ASSERT_EQ(dos::create_file_aside(fcb), 0);
    write_text(fcb, "new");
    // The three new bytes are already written through the block, but the old file still holds the
    // name.
    EXPECT_EQ(pc.read_file("REPORT.TXT"), "old");
    dos::Fcb search = fcb_named("???????????");
    ASSERT_EQ(dos::search_first(search), 0);  // 11h
    EXPECT_EQ(found_name(area), "REPORT  TXT");
    EXPECT_EQ(dos::search_next(search), 0xFF);  // 12h
    EXPECT_EQ(pc.files().size(), 2u);           // the old file and the one aside
    EXPECT_EQ(dos::close_file(fcb), 0);         // 10h
    EXPECT_EQ(pc.read_file("REPORT.TXT"), "new");
    EXPECT_EQ(pc.files(), std::vector<std::string>{"REPORT.TXT"});

    dos::Fcb discarded = fcb_named("REPORT  TXT");
    ASSERT_EQ(dos::create_file_aside(discarded), 0);
    write_text(discarded, "partial");
    // A discard takes the place of the close: the partial file is removed and the name is left
    // alone.
    EXPECT_EQ(dos::discard_file_aside(discarded), 0);
    EXPECT_EQ(pc.read_file("REPORT.TXT"), "new");
    EXPECT_EQ(pc.files(), std::vector<std::string>{"REPORT.TXT"});

    dos::Fcb renamed = fcb_named("REPORT  TXT");
    ASSERT_EQ(dos::create_file_aside(renamed), 0);
    write_text(renamed, "kept");
    // The name in the block at the close decides, not the one at the create. Only the first eight
    // bytes change, so the extension stays TXT.
    std::memcpy(renamed.name, "REPOR&  ", 8);
    EXPECT_EQ(dos::close_file(renamed), 0);  // 10h
    EXPECT_EQ(pc.read_file("REPORT.TXT"), "new");
    EXPECT_EQ(pc.read_file("REPOR&.TXT"), "kept");
    EXPECT_EQ(pc.files().size(), 2u);
}

TEST_F(Fcb, ALinkOutOfTheDriveIsNoFile) {
    FakePc* fake = &pc;
    // The directory lies beside the drive's own, not in it, so the test has to remove it itself at
    // the end.
    std::string outside = fake->drive_path('A') + "-outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    {
        FILE* f = std::fopen((outside + "/secret.txt").c_str(), "w");
        std::fputs("secret", f);
        std::fclose(f);
    }
    ASSERT_EQ(
        ::symlink((outside + "/secret.txt").c_str(), (pc.drive_path('A') + "/OUT.TXT").c_str()), 0);
    pc.write_file("in.txt", "inside");
    // This target is relative, so it resolves within the drive's directory, unlike the absolute
    // one above.
    ASSERT_EQ(::symlink("in.txt", (pc.drive_path('A') + "/LINK.TXT").c_str()), 0);
    dos::Fcb out = fcb_named("OUT     TXT");
    EXPECT_EQ(dos::open_file(out), 0xFF);  // 0Fh
    dos::Fcb link = fcb_named("LINK    TXT");
    EXPECT_EQ(dos::open_file(link), 0);  // 0Fh, the link stays inside
    EXPECT_EQ(link.file_size, 6u);
    dos::close_file(link);  // 10h
    std::remove((outside + "/secret.txt").c_str());
    ::rmdir(outside.c_str());
}

// Each entry holds its name like a hidden system file: no search reports it, nothing creates
// or deletes it through the name, and what a link points at stays as it was.
TEST_F(Fcb, EntriesTheDosCannotUseHoldTheirNames) {
    const std::string root = pc.drive_path('A');
    const std::string outside = root + "-outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    {
        FILE* f = std::fopen((outside + "/secret.txt").c_str(), "w");
        std::fputs("secret", f);
        std::fclose(f);
    }
    ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (root + "/OUT.TXT").c_str()), 0);
    // The target does not exist yet: a create that followed this link would make new.txt outside
    // the drive, which the access check near the end rules out.
    ASSERT_EQ(::symlink((outside + "/new.txt").c_str(), (root + "/DANGLING.TXT").c_str()), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a DOS that simply opened
    // it would hang here and not fail.
    ASSERT_EQ(::mkfifo((root + "/PIPE.TXT").c_str(), 0644), 0);
    for (const char* name : {"OUT     TXT", "DANGLINGTXT", "PIPE    TXT"}) {
        SCOPED_TRACE(name);
        dos::Fcb fcb = fcb_named(name);
        EXPECT_EQ(dos::search_first(fcb), 0xFF);  // 11h
        EXPECT_EQ(dos::create_file(fcb), 0xFF);   // 16h
        EXPECT_EQ(dos::delete_file(fcb), 0xFF);   // 13h
        EXPECT_EQ(dos::open_file(fcb), 0xFF);     // 0Fh
    }
    for (const char* path : {"OUT.TXT", "DANGLING.TXT", "PIPE.TXT"}) {
        SCOPED_TRACE(path);
        // The handle services do see these entries: hidden is 2 and system 4, together 6, and a
        // create is denied where the FCB calls only return 0xFF.
        EXPECT_EQ(dos::get_attributes(path).value, 0x06);  // 43h: hidden, system
        EXPECT_EQ(dos::create_handle(path, 0).error, dos::error_access_denied);  // 3Ch
    }
    // The outside file is read back after the create attempts, since a create that went through
    // the link would have emptied it.
    FILE* f = std::fopen((outside + "/secret.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, f), 6u);
    std::fclose(f);
    EXPECT_STREQ(text, "secret");
    EXPECT_NE(::access((outside + "/new.txt").c_str(), F_OK), 0);
    // The file goes first because rmdir removes only an empty directory.
    std::remove((outside + "/secret.txt").c_str());
    ::rmdir(outside.c_str());
}

}  // namespace
