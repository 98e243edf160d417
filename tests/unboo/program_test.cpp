// Runs the real program in a directory of its own and checks the files and console lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tarnel::test::read_file;
using tarnel::test::TemporaryDirectory;
using tarnel::test::write_file;

// The status is the exit code, or -1 when the program did not exit by itself, as after a signal.
struct ProgramRun {
    bool succeeded;
    int status;
    std::vector<std::string> out_lines;
    std::vector<std::string> err_lines;
};

// Only the LF is taken off, so a CR in the console output would stay in the line and fail a
// comparison.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Single quotes keep the shell from splitting or expanding the path, which must not contain a
// single quote itself.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A base folder per test, with the program's current directory "work" inside it, so that
// a name reaching out of "work" would show in the base folder.
class UnbooProgramDir {
  public:
    // The base folder is a member, so it is made before this body runs and "work" has a place to
    // go.
    UnbooProgramDir() { fs::create_directory(work()); }

    fs::path work() const { return base_ / "work"; }

    // The arguments go to the shell unquoted, so a blank would split them. Both console captures
    // lie in the base folder, outside "work", and each run overwrites those of the run before.
    ProgramRun run(const std::string& arguments = "") const {
        const std::string command = "cd " + quoted(work()) + " && " + quoted(UNBOO_EXECUTABLE) +
                                    " " + arguments + " > " + quoted(base_ / "out.txt") + " 2> " +
                                    quoted(base_ / "err.txt");
        // The result is a wait status, not an exit code: zero means a normal exit with code 0,
        // anything else has to be unpacked by the macros below.
        const int status = std::system(command.c_str());
        // A capture that cannot be read counts as no lines.
        return {status == 0, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                lines_of(read_file(base_ / "out.txt").value_or("")),
                lines_of(read_file(base_ / "err.txt").value_or(""))};
    }

    // Every path under the base folder, relative to it, apart from the console captures.
    std::set<std::string> contents() const {
        // A set, because the iterator gives entries in no fixed order and the tests compare two
        // listings. It holds names only, so a test must check changed contents by itself.
        std::set<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(base_.path())) {
            paths.insert(fs::relative(entry.path(), base_.path()).string());
        }
        paths.erase("out.txt");
        paths.erase("err.txt");
        return paths;
    }

  private:
    TemporaryDirectory base_{"unboo"};
};

// The clock times differ from run to run, so only their shape is checked.
const std::regex complete_line(
    "Processing complete, elapsed time: \\d\\d:\\d\\d:\\d\\d to \\d\\d:\\d\\d:\\d\\d");

TEST(UnbooProgram, DecodesIntoTheNamedFileAndReportsRuns) {
    const UnbooProgramDir dir;
    // "CF5^" gives "Man", "~5" five zero bytes, "oooo" three bytes of FF since "o" has the value
    // 63, and "~0" nothing: 11 bytes. Both runs are reported, the empty one too.
    write_file(dir.work() / "MSTARNEL.BOO", "PROG.EXE\r\nCF5^~5\r\noooo\r\n~0\n");
    // Longer than the 11 new bytes, so that a tail of the old file would show if it were only
    // written over.
    write_file(dir.work() / "PROG.EXE", "an older and longer file that is replaced");

    const ProgramRun run = dir.run();

    EXPECT_TRUE(run.succeeded);
    // The s suffix keeps the zero bytes; without it the expected text would end after "Man".
    EXPECT_EQ(read_file(dir.work() / "PROG.EXE"), "Man\0\0\0\0\0\xff\xff\xff"s);
    ASSERT_EQ(run.out_lines.size(), 6u);
    EXPECT_EQ(run.out_lines[0], "Replacing the existing file PROG.EXE");
    EXPECT_EQ(run.out_lines[1], "Outputting to PROG.EXE");
    EXPECT_EQ(run.out_lines[2], " Null: 5");
    EXPECT_EQ(run.out_lines[3], " Null: 0");
    EXPECT_TRUE(std::regex_match(run.out_lines[4], complete_line)) << run.out_lines[4];
    EXPECT_EQ(run.out_lines[5], "Output in PROG.EXE");
    EXPECT_TRUE(run.err_lines.empty());
}

TEST(UnbooProgram, HelpSaysWhatItDoesAndOtherArgumentsAreRefused) {
    const UnbooProgramDir dir;
    write_file(dir.work() / "MSTARNEL.BOO", "PROG.EXE\r\n0000\r\n");
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun help = dir.run(option);
        EXPECT_EQ(help.status, 0);
        ASSERT_FALSE(help.out_lines.empty());
        EXPECT_EQ(help.out_lines[0], "usage: unboo");
        EXPECT_TRUE(help.err_lines.empty());
    }
    // Even the boot file's own name is refused as an argument, with exit status 2 to tell it from
    // help.
    const ProgramRun refused = dir.run("MSTARNEL.BOO");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err_lines,
              std::vector<std::string>{"unboo takes no arguments (unboo --help tells what it "
                                       "does): MSTARNEL.BOO"});
    // Neither decoded anything.
    EXPECT_FALSE(fs::exists(dir.work() / "PROG.EXE"));
}

// The name comes from the boot file: its control characters reach the terminal as their
// images, the file keeps its name as given.
TEST(UnbooProgram, ANameThatWouldWorkTheTerminalIsShownAsItsImage) {
    const UnbooProgramDir dir;
    // The sequences would set a terminal's title and clear its screen, and 9B is the one-byte form
    // of ESC "[". With ".BIN" the name comes to exactly 20 characters, the longest that is
    // accepted.
    const std::string name = "\x1b]0;owned\x07\x1b[2JX\x9b.BIN";
    write_file(dir.work() / "MSTARNEL.BOO", name + "\r\n");

    const ProgramRun run = dir.run();

    EXPECT_TRUE(run.succeeded);
    // The file is looked up by its raw bytes, since the images are for the console only.
    EXPECT_TRUE(fs::exists(dir.work() / name));
    ASSERT_EQ(run.out_lines.size(), 3u);
    EXPECT_EQ(run.out_lines[0], "Outputting to ^[]0;owned^G^[[2JXM-^[.BIN");
    EXPECT_EQ(run.out_lines[2], "Output in ^[]0;owned^G^[[2JXM-^[.BIN");
}

TEST(UnbooProgram, OnlyANameLineGivesAnEmptyFile) {
    const UnbooProgramDir dir;
    write_file(dir.work() / "MSTARNEL.BOO", "EMPTY.BIN\r\n");

    const ProgramRun run = dir.run();

    EXPECT_TRUE(run.succeeded);
    EXPECT_TRUE(fs::exists(dir.work() / "EMPTY.BIN"));
    EXPECT_EQ(read_file(dir.work() / "EMPTY.BIN"), "");
    ASSERT_EQ(run.out_lines.size(), 3u);
    EXPECT_EQ(run.out_lines[0], "Outputting to EMPTY.BIN");
    EXPECT_EQ(run.out_lines[2], "Output in EMPTY.BIN");
}

TEST(UnbooProgram, CutGroupIsReportedAndTheRestDecoded) {
    const UnbooProgramDir dir;
    write_file(dir.work() / "MSTARNEL.BOO", "CUT.BIN\r\n0000\r\n000\r\noooo\r\n");

    const ProgramRun run = dir.run();

    // A dropped group makes the exit status a failure, although the output file is kept and named
    // at the end.
    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(read_file(dir.work() / "CUT.BIN"), "\0\0\0\xff\xff\xff"s);
    EXPECT_EQ(run.err_lines,
              std::vector<std::string>{
                  "?A group cut to three characters was dropped at the end of line 3"});
    ASSERT_FALSE(run.out_lines.empty());
    EXPECT_EQ(run.out_lines.back(), "Output in CUT.BIN");
}

// A boot file of 30 groups a line: 90 bytes of output for each of its 122-byte lines.
std::string boot_file_of(const std::string& name, int lines) {
    std::string text = name + "\r\n";
    for (int line = 0; line < lines; ++line) {
        text += std::string(120, 'o') + "\r\n";
    }
    return text;
}

// The host refuses files past 4,000 bytes, as a full disk would: the old file of the name is
// as it was, and nothing else is left.
TEST(UnbooProgram, FailedWriteIsReportedAndLeavesNothing) {
    const UnbooProgramDir dir;
    // The boot file itself is 12,210 bytes, more than the limit, so it has to be written before
    // the limit is set.
    write_file(dir.work() / "MSTARNEL.BOO", boot_file_of("FULL.BIN", 100));  // 9,000 bytes
    write_file(dir.work() / "FULL.BIN", "the old file");
    // Taken after both files are written, so that anything the failed run adds shows up as a
    // difference.
    const std::set<std::string> before = dir.contents();

    // The limit object lives only inside the lambda, so it is gone before the checks below read
    // and list files.
    const ProgramRun run = [&] {
        const tarnel::test::FileSizeLimit limit(4000);
        return dir.run();
    }();

    EXPECT_FALSE(run.succeeded);
    ASSERT_EQ(run.err_lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start. The reason after the colon
    // is left out of the comparison.
    EXPECT_EQ(run.err_lines[0].rfind("?Cannot write output file FULL.BIN: ", 0), 0u)
        << run.err_lines[0];
    ASSERT_FALSE(run.out_lines.empty());
    // The run got as far as naming its output, and no line claims that the output is there.
    EXPECT_EQ(run.out_lines.back(), "Outputting to FULL.BIN");
    // The listing compares names alone, so the old contents need this check of their own.
    EXPECT_EQ(read_file(dir.work() / "FULL.BIN"), "the old file");
    EXPECT_EQ(dir.contents(), before);
}

// The same on a disk that is full for real: a tmpfs the test mounts as the directory.
TEST(UnbooProgram, OnAFullDiskLeavesNoPartialOutput) {
    const UnbooProgramDir dir;
    // Declared after the directory, so it is destroyed first, while the folder it is mounted on
    // still exists.
    const tarnel::test::SmallDisk disk(dir.work(), 64, tarnel::test::SmallDisk::writable);
    // Where the mount cannot be made the test is skipped with the reason, not failed.
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    // 49 KB that decode to 36 KB, on 64 KiB.
    write_file(dir.work() / "MSTARNEL.BOO", boot_file_of("FULL.BIN", 400));
    // The boot file takes 48,810 bytes of the 65,536, which leaves at most 16,726 for 36,000 bytes
    // of output. The write must therefore fail partway, after the boot file itself has fitted.
    const std::set<std::string> before = dir.contents();

    const ProgramRun run = dir.run();

    EXPECT_FALSE(run.succeeded);
    ASSERT_EQ(run.err_lines.size(), 1u);
    EXPECT_EQ(run.err_lines[0].rfind("?Cannot write output file FULL.BIN: ", 0), 0u)
        << run.err_lines[0];
    EXPECT_EQ(dir.contents(), before);
}

// Links named as the output, to a file outside and to nothing: each is replaced by the output,
// and nothing outside the directory changes.
TEST(UnbooProgram, ALinkNamedAsTheOutputIsReplacedNotFollowed) {
    const UnbooProgramDir dir;
    const TemporaryDirectory outside("unboo-outside");
    write_file(outside / "target.bin", "outside");
    // Both rounds share one directory, and the boot file is written anew with the name of the
    // round's link.
    for (const auto& [name, target] :
         {std::pair{"LINKED.BIN", "target.bin"}, std::pair{"DANGLING.BIN", "nothing.bin"}}) {
        SCOPED_TRACE(name);
        fs::create_symlink(outside / target, dir.work() / name);
        write_file(dir.work() / "MSTARNEL.BOO", std::string(name) + "\r\n0000\r\n");

        const ProgramRun run = dir.run();

        EXPECT_TRUE(run.succeeded) << (run.err_lines.empty() ? "" : run.err_lines[0]);
        // This looks at the entry itself, whereas reading the file below would follow a link and
        // could not tell the two apart.
        EXPECT_FALSE(fs::is_symlink(dir.work() / name));
        EXPECT_EQ(read_file(dir.work() / name), "\0\0\0"s);
    }
    EXPECT_EQ(read_file(outside / "target.bin"), "outside");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(outside / "nothing.bin"));
}

struct RefusalCase {
    const char* what;
    std::optional<std::string> boot_file;  // none: there is no MSTARNEL.BOO
    std::vector<std::string> folders;      // made in the current directory first
    // Only the start is compared. Rows that end in a colon and a blank leave out the reason that
    // follows.
    std::string error_start;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.what;
}

const std::vector<RefusalCase> refusal_cases = {
    {"missing boot file", std::nullopt, {}, "?Cannot open MSTARNEL.BOO: "},
    {"boot file is a folder", std::nullopt, {"MSTARNEL.BOO"}, "?Cannot read MSTARNEL.BOO: "},
    {"empty boot file", "", {}, "?MSTARNEL.BOO names no output file"},
    {"name of 21 characters",
     "ABCDEFGHIJKLMNOPQRSTU\r\n0000\r\n",
     {},
     "?The version of the MSTARNEL.BOO file is incorrect"},
    {"name out of the directory",
     "../ESCAPE.EXE\r\n0000\r\n",
     {},
     "?Refused output name, not a plain name in the current directory: ../ESCAPE.EXE"},
    {"name in a subfolder",
     "SUB/X.EXE\r\n0000\r\n",
     {"SUB"},
     "?Refused output name, not a plain name in the current directory: SUB/X.EXE"},
    {"name with a backslash",
     "SUB\\X.EXE\r\n0000\r\n",
     {},
     "?Refused output name, not a plain name in the current directory: SUB\\X.EXE"},
    {"name of the boot file itself",
     "MSTARNEL.BOO\r\n0000\r\n",
     {},
     "?Refused output name, it is MSTARNEL.BOO itself: MSTARNEL.BOO"},
    {"output cannot be created",
     "OUTDIR\r\n0000\r\n",
     {"OUTDIR"},
     "?Cannot create output file OUTDIR: "},
};

class UnbooProgramRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(UnbooProgramRefuses, WritesNothingAndFails) {
    const RefusalCase& c = GetParam();
    const UnbooProgramDir dir;
    // The expected listing is built by hand from what the test puts there, so the program can add
    // or remove nothing unnoticed.
    std::set<std::string> before = {"work"};
    for (const std::string& folder : c.folders) {
        fs::create_directory(dir.work() / folder);
        before.insert("work/" + folder);
    }
    // No value means that no boot file is made, while an empty string makes an empty one; the two
    // have different errors.
    if (c.boot_file) {
        write_file(dir.work() / "MSTARNEL.BOO", *c.boot_file);
        before.insert("work/MSTARNEL.BOO");
    }

    const ProgramRun run = dir.run();

    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(dir.contents(), before);
    if (c.boot_file) {
        // Matters most where the boot file names itself as the output: its name would stay in the
        // listing even if its contents were replaced.
        EXPECT_EQ(read_file(dir.work() / "MSTARNEL.BOO"), *c.boot_file);
    }
    // A refusal comes before the "Outputting to" line, unlike a write that fails later.
    EXPECT_TRUE(run.out_lines.empty());
    ASSERT_EQ(run.err_lines.size(), 1u);
    // A message shorter than the expected start gives a plain mismatch, since taking a part from
    // position 0 cannot throw.
    EXPECT_EQ(run.err_lines[0].substr(0, c.error_start.size()), c.error_start);
}

INSTANTIATE_TEST_SUITE_P(Table, UnbooProgramRefuses, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             // GoogleTest wants test names of letters, digits and underscores,
                             // none of them twice, so the description with its blanks cannot serve
                             // as it stands and must differ from row to row.
                             return tarnel::test::case_name(info.param.what);
                         });

}  // namespace
