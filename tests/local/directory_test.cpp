/*
 * Checks DIRECTORY and SPACE through the whole command line, each under both DOS versions. Under
 * DOS 1 the program lists files itself and has to load CHKDSK.COM from the disk; under DOS 2 it
 * hands both jobs to programs of the emulated drive Z:. The two ways must give the same listing,
 * so they are compared with the same expected lines. The fixture's runner records host programs
 * started, and its list has to stay empty.
 */
#include <utime.h>

#include <ctime>
#include <string>

#include "platform/dos/exec.h"
#include "tests/support/local_fixture.h"

namespace {

// Sets a host file's time stamp to a local date and time, as the DOS directory shows it.
void set_stamp(const std::string& path, int year, int month, int day, int hour, int minute) {
    // std::tm counts years from 1900 and months from 0, so July 1984 is 84 and 6. With tm_isdst at
    // -1, mktime works out for itself whether summer time applied, which keeps the hour as given.
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const utimbuf times = {when, when};
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

class Directory : public LocalCommandTest {
  protected:
    Directory() {
        pc.write_file("TEST.TXT", std::string(1234, 'x'));
        set_stamp(pc.drive_path('A') + "/TEST.TXT", 1984, 7, 5, 15, 7);
        pc.write_file("OTHER.DAT", "12345");
        set_stamp(pc.drive_path('A') + "/OTHER.DAT", 2003, 10, 10, 0, 5);
    }
};

// The name is padded to eight columns, and tabs separate the size, date and time. The clock has
// twelve hours with a or p: 15:07 shows as 3:07p, and five past midnight in the next line as
// 12:05a.
constexpr char test_txt_line[] = "\r\nTEST     TXT\t 1234\t  7-05-84\t 3:07p";
constexpr char other_dat_line[] = "\r\nOTHER    DAT\t 5\t 10-10-03\t12:05a";

TEST_F(Directory, Dos1ListsEveryFileItself) {
    use_dos_1();
    const std::string screen = run("directory\r");
    const size_t other = screen.find(other_dat_line);
    const size_t test = screen.find(test_txt_line);
    ASSERT_NE(other, std::string::npos) << screen;
    ASSERT_NE(test, std::string::npos) << screen;
    // OTHER comes first although the fixture writes TEST first, so the order is not that of
    // creation.
    EXPECT_LT(other, test);  // in directory order
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(Directory, Dos1WithoutWildcardsListsTheOneFile) {
    use_dos_1();
    const std::string screen = run("directory test.txt\r");
    EXPECT_EQ(count_of(screen, test_txt_line), 1);
    EXPECT_EQ(count_of(screen, "OTHER"), 0);
}

TEST_F(Directory, Dos1NoMatch) {
    use_dos_1();
    const std::string screen = run("directory nofile.xyz\r");
    EXPECT_NE(screen.find("\r\nFile(s) not found"), std::string::npos);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

// DOS function 09h ends a string at '$', so a listing that printed names with it would lose this
// one. The file is empty, which also covers a size of 0.
TEST_F(Directory, Dos1ShowsADollarInAName) {
    use_dos_1();
    pc.write_file("$A.TXT", "");
    const std::string screen = run("directory $a.txt\r");
    EXPECT_NE(screen.find("\r\n$A       TXT\t 0\t "), std::string::npos) << screen;
}

// Under DOS 2 the interpreter of drive Z: lists, in the same form; it runs no host program.
TEST_F(Directory, Dos2AsksTheInterpreter) {
    const std::string screen = run("directory *.txt\r");
    EXPECT_EQ(count_of(screen, test_txt_line), 1) << screen;
    EXPECT_EQ(count_of(screen, "OTHER"), 0);
    EXPECT_TRUE(runner.runs.empty());
}

// No operand means every file, just as under DOS 1.
TEST_F(Directory, Dos2WithoutOperandListsAll) {
    const std::string screen = run("directory\r");
    EXPECT_EQ(count_of(screen, test_txt_line), 1) << screen;
    EXPECT_EQ(count_of(screen, other_dat_line), 1) << screen;
}

// The specification is the interpreter's argument, never a shell's input.
TEST_F(Directory, Dos2SpecificationNeverReachesAShell) {
    const std::string screen = run("directory ;echo pwned; ls\r");
    EXPECT_TRUE(runner.runs.empty());
    // The typed line is echoed too, but there a semicolon follows the word. Only the output of a
    // real echo command would put a line end straight after it.
    EXPECT_EQ(count_of(screen, "pwned\r\n"), 0);
}

class Space : public LocalCommandTest {};

// The space available is a figure of the fake drive and not the total less the files: 100 bytes
// are used, yet 4000000 of 10000000 are free. The memory is 640 KB, 640 * 1024 = 655360.
TEST_F(Space, Dos2RunsTheDiskCheck) {
    pc.write_file("ONE.TXT", std::string(100, 'x'));
    const std::string screen = run("space\r");
    EXPECT_NE(screen.find("  10000000 bytes total disk space\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("       100 bytes in 1 user files\r\n"), std::string::npos);
    EXPECT_NE(screen.find("   4000000 bytes available on disk\r\n"), std::string::npos);
    EXPECT_NE(screen.find("    655360 bytes total memory\r\n"), std::string::npos);
    EXPECT_TRUE(runner.runs.empty());
}

// The line is confirmed before the disk check starts, so none of its output may appear.
TEST_F(Space, TextAfterItFails) {
    const std::string screen = run("space now\r");
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_EQ(count_of(screen, "bytes total disk space"), 0);
}

// The fixture's disk holds no CHKDSK.COM, and the copy on drive Z: is not used in its place.
TEST_F(Space, Dos1WithoutChkdskOnTheDisk) {
    use_dos_1();
    const std::string screen = run("space\r");
    EXPECT_NE(screen.find("\r\nCHKDSK program not found on current disk"), std::string::npos);
}

// Loaded record by record and started; afterwards the disk transfer area is the program's
// again, so a listing through file control blocks still works.
TEST_F(Space, Dos1LoadsChkdskFromTheDisk) {
    use_dos_1();
    // The image of drive Z: is copied to the disk byte for byte, because under DOS 1 a loaded
    // program is known by its contents.
    const dos::ImageBytes image = dos::drive_z_image("CHKDSK.COM");
    pc.write_file("CHKDSK.COM", std::string(reinterpret_cast<const char*>(image.data), image.size));
    const std::string screen = run("space\rdirectory chkdsk.com\r");
    EXPECT_NE(screen.find("bytes total disk space"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\r\nCHKDSK   COM\t "), std::string::npos) << screen;
}

// A program file that is no program of drive Z: ends at once.
TEST_F(Space, Dos1OtherProgramEndsAtOnce) {
    use_dos_1();
    // 300 bytes that match no image of drive Z:. The program prints nothing, and the listing after
    // it shows that control came back and that file control blocks still work.
    pc.write_file("CHKDSK.COM", std::string(300, '\x90'));
    const std::string screen = run("space\rdirectory chkdsk.com\r");
    EXPECT_EQ(count_of(screen, "bytes total disk space"), 0);
    EXPECT_NE(screen.find("\r\nCHKDSK   COM\t 300\t "), std::string::npos) << screen;
}

}  // namespace
