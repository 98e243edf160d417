// The keyword field against the main command table: abbreviations, "?" lists, ESC completion,
// the messages of a word that matches nothing.

#include <optional>

#include "app/command_table.h"
#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

class KeywordFieldTest : public ParserTest {
  protected:
    // The screen after the prompt; chosen is the value of the last keyword read.
    std::string read_keyword(std::string_view keys, const KeywordTable& table = main_command_table,
                             const char* help = command_summary) {
        return run_at_prompt(keys, [&] {
            // Cleared before each read, so a field that fails cannot leave the value of an earlier
            // keyword behind.
            chosen.reset();
            uint16_t value = 0;
            if (comnd_read_keyword(table, help, value)) {
                chosen = value;
            }
        });
    }

    std::optional<uint16_t> chosen;
};

// The values are compared with those in the main command table and must stay equal to them, from
// bye as 0 to take as 26; a new command in the table needs its place here too. del and do_ are
// spelled so because delete and do are reserved words.
enum Command : uint16_t {
    bye,
    c,
    close,
    connect,
    define,
    del,
    directory,
    do_,
    exit,
    finish,
    get,
    help,
    local,
    log,
    logout,
    push,
    quit,
    receive,
    remote,
    run,
    send,
    server,
    set,
    show,
    space,
    status,
    take
};

struct Shortest {
    const char* typed;
    uint16_t value;
};

TEST_F(KeywordFieldTest, ShortestAcceptedFormsSelectTheirCommands) {
    // C and LOG are complete keywords and win over the longer words they begin, so CLOSE needs
    // "CL" and LOGOUT needs "LOGO". Lower case selects the same entries.
    const Shortest forms[] = {
        {"B", bye},         {"C", c},         {"CL", close},     {"CO", connect},
        {"DEF", define},    {"DEL", del},     {"DI", directory}, {"DO", do_},
        {"E", exit},        {"F", finish},    {"G", get},        {"H", help},
        {"LOC", local},     {"LOG", log},     {"LOGO", logout},  {"P", push},
        {"Q", quit},        {"REC", receive}, {"REM", remote},   {"RU", run},
        {"SEN", send},      {"SER", server},  {"SET", set},      {"SH", show},
        {"SP", space},      {"ST", status},   {"T", take},       {"connect", connect},
        {"logout", logout}, {"exit", exit},
    };
    for (const Shortest& form : forms) {
        read_keyword(std::string(form.typed) + "\r");
        EXPECT_EQ(chosen, form.value) << form.typed;
    }
}

TEST_F(KeywordFieldTest, AmbiguousAbbreviationsAreInvalidCommands) {
    // Each of these begins more than one keyword without being one itself, as "LO" does for LOCAL,
    // LOG and LOGOUT. The message is the same as for an unknown word.
    for (const char* typed : {"D", "L", "R", "S", "DE", "LO", "RE", "SE", "d", "se"}) {
        std::string keys = std::string(typed) + "\r";
        EXPECT_EQ(read_keyword(keys), keys + "\r\n?Invalid command\r\nP>") << typed;
        EXPECT_FALSE(chosen) << typed;
    }
}

TEST_F(KeywordFieldTest, WordsThatMatchNoEntryAreInvalidCommands) {
    // "exits", "cx" and "loga" begin with a whole keyword, but the field must be used up by the
    // match, so the extra letter makes them invalid.
    for (const char* typed : {"1", "z", "bx", "exits", "cx", "loga"}) {
        std::string keys = std::string(typed) + "\r";
        EXPECT_EQ(read_keyword(keys), keys + "\r\n?Invalid command\r\nP>") << typed;
    }
}

TEST_F(KeywordFieldTest, LeadingBlanksAreNotPartOfTheField) {
    // The blanks are echoed as typed but skipped before matching, so "d" is still judged as an
    // ambiguous word.
    EXPECT_EQ(read_keyword("  d\r"), "  d\r\r\n?Invalid command\r\nP>");
    read_keyword("   cl\r");
    EXPECT_EQ(chosen, close);
}

TEST_F(KeywordFieldTest, QuestionMarkAfterAnAmbiguousAbbreviationListsTheCandidates) {
    // After the list the prompt and the letters typed so far are shown again without the "?", so
    // the user can go on from there.
    EXPECT_EQ(read_keyword("se?"), "se? One of the following:\r\n\tSEND\tSERVER\tSET\r\nP>se");
    EXPECT_EQ(read_keyword("lo?"), "lo? One of the following:\r\n\tLOCAL\tLOG\tLOGOUT\r\nP>lo");
}

TEST_F(KeywordFieldTest, TypingGoesOnAfterTheList) {
    EXPECT_EQ(read_keyword("se?n\r"),
              "se? One of the following:\r\n\tSEND\tSERVER\tSET\r\nP>sen\r");
    // The "n" joins the "se" kept from before the list, and "sen" fits SEND alone.
    EXPECT_EQ(chosen, send);
}

TEST_F(KeywordFieldTest, QuestionMarkOnAnEmptyFieldShowsTheHelpText) {
    EXPECT_EQ(
        read_keyword("?"),
        std::string("?") + "\r\nBYE\t\tCLOSE\t\tCONNECT\t\tDEFINE\t\t" +
            "\r\nDELETE\t\tDIRECTORY\tDO\t\tEXIT\t\t" + "\r\nFINISH\t\tGET\t\tHELP\t\tLOCAL\t\t" +
            "\r\nLOG\t\tLOGOUT\t\tPUSH\t\tQUIT\t\t" + "\r\nRECEIVE\t\tREMOTE\t\tRUN\t\tSEND\t\t" +
            "\r\nSERVER\t\tSET\t\tSHOW\t\tSPACE\t\t" + "\r\nSTATUS\t\tTAKE" + "\r\nP>");
}

TEST_F(KeywordFieldTest, QuestionMarkWithoutHelpTextListsEveryEntry) {
    // Without a help text, an empty field falls back to the list that an ambiguous word gets. A
    // table with no entries shows the heading with nothing under it, and no word matches.
    const KeywordEntry entries[] = {{"OFF", 0}, {"ON", 1}};
    const KeywordTable table = {entries, 2};
    EXPECT_EQ(read_keyword("?", table, nullptr), "? One of the following:\r\n\tOFF\tON\r\nP>");
    const KeywordTable empty = {nullptr, 0};
    EXPECT_EQ(read_keyword("?", empty, nullptr), "? One of the following:\r\n\r\nP>");
    EXPECT_EQ(read_keyword("x\r", empty, nullptr), "x\r\r\n?Invalid command\r\nP>");
}

TEST_F(KeywordFieldTest, EscCompletesAUniqueAbbreviation) {
    // The blank shown for the ESC is rubbed out by "\b \b", then the missing letters and a closing
    // blank are written.
    EXPECT_EQ(read_keyword("ex\x1b"), "ex \b \bIT ");
    EXPECT_EQ(chosen, exit);
    EXPECT_EQ(read_keyword("set\x1b"), "set \b \b ");  // a whole keyword: the ESC becomes a blank
    EXPECT_EQ(chosen, set);
}

TEST_F(KeywordFieldTest, EscAfterAnAmbiguousAbbreviationRingsAndWaitsForMoreLetters) {
    // The ESC is taken back and the bell rings, but the field stays open; the keys run out here,
    // so no value is chosen.
    EXPECT_EQ(read_keyword("d\x1b"), "d \b \b\a");
    EXPECT_FALSE(chosen);
    // The literal is split because the 'e' after \x1b would count as another hex digit. "d" is
    // ambiguous, but with "el" added it can be completed to DELETE.
    EXPECT_EQ(read_keyword("d\x1b"
                           "el\x1b"),
              "d \b \b\ael \b \bETE ");
    EXPECT_EQ(chosen, del);
}

TEST_F(KeywordFieldTest, EscOnAnEmptyFieldRingsAndChangesNothing) {
    // An empty field could become any keyword, so ESC treats it like an ambiguous one.
    EXPECT_EQ(read_keyword("\x1b"), " \b \b\a");
    EXPECT_EQ(read_keyword("\x1b"
                           "exit\r"),
              " \b \b\aexit\r");
    EXPECT_EQ(chosen, exit);
}

TEST_F(KeywordFieldTest, LineFeedEndsOnlyAWholeKeyword) {
    // With a carriage return "exi" would select EXIT; a line feed accepts no abbreviation.
    EXPECT_EQ(read_keyword("exi\n"), "exi\n\r\n?Invalid command\r\nP>");
    read_keyword("exit\n");
    EXPECT_EQ(chosen, exit);
    EXPECT_EQ(read_keyword("  \n"), "  \n\r\n?Invalid command\r\nP>");
}

TEST_F(KeywordFieldTest, AnEmptyFieldRepromptsSilentlyOnlyWhenAllowed) {
    parser_flags.empty_field_allowed = 1;
    EXPECT_EQ(read_keyword("   \r"), "   \r\r\nP>");
    parser_flags.empty_field_allowed = 0;
    // With the flag off, a line of blanks is an error with a longer message, which also names
    // operands. The line feed case above gets the shorter one.
    EXPECT_EQ(read_keyword("   \r"), "   \r\r\n?Invalid command or operand\r\nP>");
    // A line that holds nothing brings the prompt again before any field looks at it.
    EXPECT_EQ(read_keyword("\r"), "\r\r\nP>");
}

TEST_F(KeywordFieldTest, ControlCFailsTheField) {
    EXPECT_EQ(read_keyword("ex\x03"), "ex ^C");
    EXPECT_FALSE(chosen);
    // The field just fails; this flag is what tells a caller that Control-C was the reason.
    EXPECT_EQ(process.interrupt_flag, 'C');
}

TEST_F(KeywordFieldTest, ACommandSourceIsReadWithoutEchoOrPrompt) {
    static const uint8_t source[] = "cl\r";
    // The length 3 covers "cl" and the carriage return and leaves out the closing NUL of the
    // literal.
    push_text_source(source, 3);
    // The screen is emptied first, so the check at the end sees the output of this parse alone.
    pc.take_screen();
    pc.run([&] {
        at_prompt(prompt, [&] {
            uint16_t value = 0;
            ASSERT_TRUE(comnd_read_keyword(main_command_table, command_summary, value));
            chosen = value;
        });
    });
    EXPECT_EQ(pc.take_screen(), "");
    EXPECT_EQ(chosen, close);
}

}  // namespace
}  // namespace tarnel::test
