// The file-specification field: the name and extension stored in the file control block, the
// drive, the wildcards, the three flags, the errors, and ESC completion from the directory.

#include <cstring>

#include "app/command_table.h"
#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

constexpr char file_help[] = " File specification (possibly wild) $";

class FileFieldTest : public ParserTest {
  protected:
    // "del " then the keys: the DELETE keyword, then the file field (code).
    std::string read_file(std::string_view keys, int code = comnd_input_file) {
        std::string typed = "del " + std::string(keys);
        std::string screen = run_at_prompt(typed, [&] {
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
            std::memset(&fcb, 0x55, sizeof fcb);
            ComndCall call;
            call.code = code;
            call.fcb = &fcb;
            call.help = file_help;
            accepted = COMND(call);
        });
        return screen.substr(std::min(screen.size(), size_t{4}));
    }

    std::string name_and_extension() const {
        return std::string(fcb.name, 8) + std::string(fcb.extension, 3);
    }

    dos::Fcb fcb = {};
    bool accepted = false;
};

struct Accepted {
    const char* typed;
    const char* stored;  // name and extension, 11 characters
    uint8_t wildcard_seen;
    uint8_t name_given;
};

TEST_F(FileFieldTest, NamesAndWildcardsAreStoredInTheBlock) {
    const Accepted cases[] = {
        {"*.*", "???????????", 1, 0},          {"A=C.TXT", "A?C     TXT", 1, 1},
        {"abc.txt", "ABC     TXT", 0, 1},      {"ABCDEFGHIJK", "ABCDEFGHIJK", 0, 1},
        {"ABCDEFGH.TXT", "ABCDEFGHTXT", 0, 1}, {"ab*", "AB??????   ", 1, 1},
        {"abcdefgh*", "ABCDEFGH???", 1, 1},    {"*.t", "????????T  ", 1, 1},
        {"`x", "@X         ", 0, 1},           {"$&#!%'()", "$&#!%'()   ", 0, 1},
        {"-{}~,", "-{}~,      ", 0, 1},        {"a;[]\\^_<>", "A;[]\\^_<>  ", 0, 1},
        {"x.", "X          ", 0, 1},
    };
    for (const Accepted& c : cases) {
        parser_flags = ParserFlags{};
        std::string keys = std::string(c.typed) + "\r";
        EXPECT_EQ(read_file(keys), keys) << c.typed;
        EXPECT_TRUE(accepted) << c.typed;
        EXPECT_EQ(fcb.drive, 0) << c.typed;
        EXPECT_EQ(name_and_extension(), c.stored) << c.typed;
        EXPECT_EQ(parser_flags.wildcard_seen, c.wildcard_seen) << c.typed;
        EXPECT_EQ(parser_flags.name_given, c.name_given) << c.typed;
        EXPECT_EQ(parser_flags.drive_given, 0) << c.typed;
    }
}

TEST_F(FileFieldTest, IllegalSpecificationsAreRefusedAndTheFlagsCleared) {
    for (const char* typed : {"ABCDEFGHI.TXT", ".TXT", "a.b.c", "ab:c", "abcdefgh.txtx", "a|b",
                              "a\x01"
                              "b",
                              "a\"b", "a/b", "a+b", "*:"}) {
        parser_flags = ParserFlags{};
        parser_flags.drive_given = 1;
        parser_flags.name_given = 1;
        parser_flags.no_wildcards = 0;
        std::string keys = std::string(typed) + "\r";
        std::string screen = read_file(keys);
        EXPECT_FALSE(accepted) << typed;
        EXPECT_EQ(screen.substr(screen.size() - 26), "\r\n?Illegal input file spec") << typed;
        EXPECT_EQ(parser_flags.drive_given, 0) << typed;
        EXPECT_EQ(parser_flags.name_given, 0) << typed;
    }
}

TEST_F(FileFieldTest, TheVerticalBarIsANameCharacterUnderDos1Only) {
    process.dos_major = 0;
    read_file("a|b\r");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(name_and_extension(), "A|B        ");
    process.dos_major = 2;
    read_file("a|b\r");
    EXPECT_FALSE(accepted);
}

TEST_F(FileFieldTest, ADriveAloneMeansAllFilesOnlyWhenAnEmptyFieldIsAllowed) {
    pc.add_drive('B');
    parser_flags.empty_field_allowed = 1;
    read_file("B:\r");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(fcb.drive, 2);
    EXPECT_EQ(name_and_extension(), "???????????");
    EXPECT_EQ(parser_flags.wildcard_seen, 1);
    EXPECT_EQ(parser_flags.drive_given, 1);
    EXPECT_EQ(parser_flags.name_given, 0);

    parser_flags = ParserFlags{};
    EXPECT_EQ(read_file("b:\r"), "b:\r\r\n?Illegal input file spec");
    EXPECT_FALSE(accepted);
}

TEST_F(FileFieldTest, ANameAfterTheDriveReplacesTheLetter) {
    pc.add_drive('B');
    read_file("b:x.y\r");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(fcb.drive, 2);
    EXPECT_EQ(name_and_extension(), "X       Y  ");
    EXPECT_EQ(parser_flags.drive_given, 1);
    EXPECT_EQ(parser_flags.name_given, 1);
}

TEST_F(FileFieldTest, ADriveDosRefusesIsAnInvalidDrive) {
    parser_flags.name_given = 1;
    EXPECT_EQ(read_file("q:foo\r"), "q:foo\r\r\n?Invalid drive specificaton");
    EXPECT_FALSE(accepted);
    EXPECT_EQ(parser_flags.name_given, 0);
}

TEST_F(FileFieldTest, AnEmptyFieldIsAllFilesOnlyWhenAllowed) {
    parser_flags.empty_field_allowed = 1;
    std::string screen = run_at_prompt("del\r", [&] {
        uint16_t value = 0;
        ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
        accepted = comnd_read_file(fcb, file_help);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(name_and_extension(), "???????????");
    EXPECT_EQ(parser_flags.wildcard_seen, 1);

    parser_flags.empty_field_allowed = 0;
    EXPECT_EQ(read_file("\r"), "\r\r\n?Illegal input file spec");
}

TEST_F(FileFieldTest, WildcardsAreRefusedWhenNotAllowed) {
    for (const char* typed : {"*.txt", "a=c"}) {
        parser_flags.no_wildcards = 1;
        std::string keys = std::string(typed) + "\r";
        EXPECT_EQ(read_file(keys), keys + "\r\n?Wildcard not allowed") << typed;
        EXPECT_FALSE(accepted);
        EXPECT_EQ(parser_flags.no_wildcards, 0) << typed;
    }
}

TEST_F(FileFieldTest, QuestionMarkShowsTheHelpAndTheLineAgain) {
    EXPECT_EQ(read_file("ab?"), "ab? File specification (possibly wild) \r\nP>del ab");
    EXPECT_EQ(read_file("ab?c\r"), "ab? File specification (possibly wild) \r\nP>del abc\r");
    EXPECT_EQ(name_and_extension(), "ABC        ");
}

TEST_F(FileFieldTest, CodeThreeIsCodeTwo) {
    read_file("x.y\r", comnd_input_file_too);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(name_and_extension(), "X       Y  ");
}

TEST_F(FileFieldTest, ControlCFailsTheField) {
    // The ESC completes DEL, so the file field is the one reading when the Control-C comes.
    EXPECT_EQ(run_at_prompt("del\x1b"
                            "ab\x03",
                            [&] {
                                uint16_t value = 0;
                                ASSERT_TRUE(comnd_read_keyword(main_command_table, nullptr, value));
                                accepted = comnd_read_file(fcb, file_help);
                            }),
              "del \b \bETE ab ^C");
    EXPECT_FALSE(accepted);
    EXPECT_EQ(process.interrupt_flag, 'C');
}

struct Completion {
    std::vector<const char*> files;
    const char* typed;   // before the ESC
    const char* shown;   // after the ESC's erased echo
    const char* stored;  // after a carriage return
};

TEST_F(FileFieldTest, EscCompletesAsFarAsTheFirstTwoMatchesAgree) {
    const Completion cases[] = {
        // one match: the whole name, no bell
        {{"HELLO.DOC"}, "h", "ELLO.DOC", "HELLO   DOC"},
        // ABC1.TXT and ABC2.TXT: as far as they agree, then the bell
        {{"ABC1.TXT", "ABC2.TXT"}, "a", "BC\a", "ABC        "},
        // the names agree: the dot follows, then the extensions disagree
        {{"ABC.DOC", "ABC.TXT"}, "ab", "C.\a", "ABC        "},
        // the dot typed is not doubled
        {{"HELLO.DOC"}, "hello.", "DOC", "HELLO   DOC"},
        // a name typed past its eighth character goes on in the extension
        {{"ABCDEFGH.IJK"}, "abcdefghi", "JK", "ABCDEFGHIJK"},
        // only the first two matches count
        {{"AA.X", "AA.Y", "AB.Z"}, "a", "A.\a", "AA         "},
        // what was typed already decides all: nothing to append, no bell
        {{"AB1.X", "AB2.X"}, "*.x", "", "????????X  "},
        // no match: the bell, nothing appended
        {{"HELLO.DOC"}, "z", "\a", "Z          "},
    };
    for (const Completion& c : cases) {
        for (const std::string& old : pc.files()) {
            std::remove((pc.drive_path('A') + "/" + old).c_str());
        }
        for (const char* name : c.files) {
            pc.write_file(name, "x");
        }
        std::string typed = c.typed;
        std::string screen = read_file(typed + "\x1b\r");
        EXPECT_EQ(screen, typed + " \b \b" + c.shown + "\r") << c.typed;
        EXPECT_TRUE(accepted) << c.typed;
        EXPECT_EQ(name_and_extension(), c.stored) << c.typed;
    }
}

TEST_F(FileFieldTest, EscCompletesOnTheDriveTyped) {
    pc.add_drive('B');
    pc.write_file("HELLO.DOC", "x", 'B');
    read_file("b:h\x1b\r");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(fcb.drive, 2);
    EXPECT_EQ(name_and_extension(), "HELLO   DOC");
}

}  // namespace
}  // namespace tarnel::test
