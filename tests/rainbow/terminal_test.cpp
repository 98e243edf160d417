// The Rainbow terminal on the fake PC: what arrives goes through the watchers to the screen;
// keys are translated; the screen is kept and rolled back; the printer gets the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "system/rainbow/rainbow_build.h"
#include "tests/rainbow/rainbow_fixture.h"
#include "tests/rainbow/screen_text.h"
#include "tests/rainbow/shown_cells.h"
#include "tests/support/tmux_screen.h"

namespace tarnel::test {
namespace {

constexpr char escape_key[] = "\x1d";
constexpr char prev_screen[] = "\x1b[5~";
constexpr char next_screen[] = "\x1b[6~";
constexpr char prev_line[] = "\x1b[5;2~";
constexpr char next_line[] = "\x1b[6;2~";
constexpr char print_key[] = "\x1b[1;5Q";
constexpr char printer_echo_key[] = "\x1b[1;6Q";
constexpr char f5_key[] = "\x1b[15~";
constexpr char keypad_5[] = "\x1bOu";

struct Step {
    enum Kind { line, keys } kind;
    std::string bytes;
};

Step from_host(std::string bytes) {
    return {Step::line, std::move(bytes)};
}
Step typed(std::string bytes) {
    return {Step::keys, std::move(bytes)};
}

using rainbow::numbered_lines;

class TerminalTest : public RainbowTest {
  protected:
    TerminalTest() {
        block.flags = terminal_key_redefinition;
        block.escape_character = 0x1D;
    }

    // Runs the terminal through the steps, each once the one before has been taken in
    // (the line's bytes shown, the keys read); leaves it with the escape key.
    void run_terminal(std::vector<Step> steps) {
        steps.push_back(typed(escape_key));
        size_t next = 0;
        pc.on_idle([&](FakePc& pc) {
            const bool settled = pc.com1().waiting() == 0 && waiting_count == 0 &&
                                 pc.keys_left() == 0 && !machine.console().key_waiting();
            if (!settled || next == steps.size()) {
                return;
            }
            const Step& step = steps[next++];
            if (step.kind == Step::line) {
                pc.com1().deliver(step.bytes);
            } else {
                pc.type(step.bytes);
            }
        });
        pc.run([&] {
            sys_port_open();
            sys_terminal(block);
        });
        pc.on_idle(nullptr);
        EXPECT_EQ(next, steps.size()) << "the terminal ended before its last step";
    }

    std::string sent() { return pc.com1().take_sent(); }

    // What SHOW KEY tells of the key typed.
    std::string shown_key() {
        std::string text;
        pc.run([&] {
            const CountedText description = sys_key_definition_text(terminal_settings);
            text.assign(reinterpret_cast<const char*>(description.text), description.length);
        });
        return text;
    }

    TerminalSettings block;
};

TEST_F(TerminalTest, IdentificationRequestsAreAnsweredAndShown) {
    run_terminal({from_host("id\x1b[c"), from_host("\x1bZ")});
    EXPECT_EQ(sent(), "\x1b[?6c\x1b[?6c");
    EXPECT_EQ(row_text(screen(), 0), "id");
    EXPECT_EQ(pc.screen().find("\x1b[c"), std::string::npos);  // the host terminal is not asked
}

TEST_F(TerminalTest, RequestsAndTheirAnswers) {
    struct Case {
        std::string request;
        std::string answer;
    } cases[] = {
        {"\x1b[c", "\x1b[?6c"},
        {"\x1b[0c", "\x1b[?6c"},
        {"\x1bZ", "\x1b[?6c"},
        {"\x1b[5n", "\x1b[0n"},
        {"\x1b[0x", "\x1b[2;1;1;112;112;1;0x"},  // 9600 baud, no parity, 8 bits
        {"\x1b[1x", "\x1b[3;1;1;112;112;1;0x"},
        {"\x1b[7;9H\x1b[6n", "\x1b[7;9R"},
        {"\x1b[5;20r\x1b[?6h\x1b[3;4H\x1b[6n", "\x1b[3;4R"},  // within the margins
        {"\x1b\x1b[c", ""},  // a watcher that misses starts afresh without that character
        {"\x1b[2x\x1b[6c\x1b[?5n", ""},
    };
    for (const Case& c : cases) {
        run_terminal({from_host(c.request)});
        EXPECT_EQ(sent(), c.answer) << c.request;
        run_terminal({from_host("\x1b[r\x1b[?6l")});
    }
}

TEST_F(TerminalTest, TheParameterReportGivesTheLinesParityAndSpeed) {
    current_port().parity = parity_odd;
    pc.run([] { rainbow::out_port(rainbow::port::baud_rate_generator, 0xDF); });
    run_terminal({from_host("\x1b[1x")});
    std::string report = sent();
    for (char& c : report) {
        c = static_cast<char>(c & 0x7F);  // the parity bit
    }
    EXPECT_EQ(report, "\x1b[3;4;2;104;120;1;0x");  // 4800 out, 19200 in, 7 bits
}

TEST_F(TerminalTest, KeypadFiveFollowsTheHostsKeypadMode) {
    run_terminal({typed(keypad_5), from_host("\x1b="), typed(keypad_5), from_host("\x1b>"),
                  typed(keypad_5)});
    EXPECT_EQ(sent(), "5\x1bOu5");
}

TEST_F(TerminalTest, CursorAndPfKeysSendVt100Sequences) {
    run_terminal({typed("\x1b[A\x1b[1;2D\x1bOP\x1b[14~a")});
    EXPECT_EQ(sent(), "\x1b[A\x1b[D\x1bOP\x1bOSa");
}

// The host's cursor-key mode (DECCKM) changes what the cursor keys send, and nothing else.
TEST_F(TerminalTest, CursorKeysFollowTheHostsCursorKeyMode) {
    struct Case {
        std::string mode;
        std::string sends;
    } cases[] = {
        {"", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP5"},
        {"\x1b[?1h", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOP5"},
        {"\x1b[?1h\x1b[?1l", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP5"},
        {"\x1b[?1h\x1b"
         "c",
         "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP5"},
    };
    for (const Case& c : cases) {
        run_terminal(
            {from_host(c.mode), typed("\x1b[A\x1b[B\x1b[C\x1b[D\x1bOP" + std::string(keypad_5))});
        EXPECT_EQ(sent(), c.sends) << c.mode;
        run_terminal({from_host("\x1b[?1l")});
    }
}

TEST_F(TerminalTest, F5SendsABreakUnlessItIsDefined) {
    run_terminal({typed(f5_key)});
    EXPECT_EQ(pc.com1().breaks(), 1);
    store_definition(0x165, reinterpret_cast<const uint8_t*>("xyz\\015"), 7);
    block = terminal_settings;
    block.flags = terminal_key_redefinition;
    run_terminal({typed(f5_key)});
    EXPECT_EQ(sent(), "xyz\r");
    EXPECT_EQ(pc.com1().breaks(), 1);
}

TEST_F(TerminalTest, DefinitionsApplyOnlyWithTheRedefinitionFlag) {
    store_definition('a', reinterpret_cast<const uint8_t*>("AA"), 2);
    block = terminal_settings;
    block.flags = 0;
    run_terminal({typed("a")});
    EXPECT_EQ(sent(), "a");
}

TEST_F(TerminalTest, OnlyThePlainEscapeCharacterLeaves) {
    run_terminal({typed("\x1b[2~b")});  // Insert Here is 11Dh, its low byte the escape character
    EXPECT_EQ(sent(), "b");
}

// Saving the cursor on the way out asks the console where it is; its answer comes before the
// escape command already typed, which stays for CONNECT to read.
TEST_F(TerminalTest, TheKeyTypedAfterTheEscapeCharacterIsKept) {
    pc.type(
        "ab\x1d"
        "c");
    std::optional<uint8_t> next;
    pc.run([&] {
        sys_port_open();
        sys_terminal(block);
        next = dos::direct_console_input();  // 06h
    });
    EXPECT_EQ(sent(), "ab");
    EXPECT_EQ(next, 'c');
}

// The host stops; what it sent before still arrives and is shown.
TEST_F(TerminalTest, ControlSTypedSendsXoffAndTheScreenGoesOn) {
    run_terminal({typed("\x13"), from_host("still shown")});
    EXPECT_EQ(sent(), "\x13");
    EXPECT_EQ(row_text(screen(), 0), "still shown");
}

TEST_F(TerminalTest, LocalEchoShowsWhatIsSent) {
    block.flags |= terminal_local_echo;
    run_terminal({typed("hi\x1b[C")});
    EXPECT_EQ(sent(), "hi\x1b[C");
    EXPECT_EQ(row_text(screen(), 0), "hi");
    EXPECT_EQ(screen().cursor_column(), 3);
}

std::string logged;
void log_to_string(uint8_t c) {
    logged.push_back(static_cast<char>(c));
}

TEST_F(TerminalTest, ReceivedCharactersGoToTheLogWithoutTheirEighthBit) {
    logged.clear();
    block.flags |= terminal_logging;
    block.log_character = log_to_string;
    run_terminal({from_host("ab\xe3")});
    EXPECT_EQ(logged, "abc");
    EXPECT_EQ(row_text(screen(), 0), "abc");
}

// A full reset from the host resets the console as a VT100's: screen, modes, margins,
// character sets and rendition. The roll-back and printer echo are the terminal's own and stay.
TEST_F(TerminalTest, AResetFromTheHostResetsTheConsoleAndKeepsTheRollBack) {
    run_terminal({from_host("\x1b[H\x1b[J" + numbered_lines(30)), typed(printer_echo_key),
                  from_host("\x1b[?1h\x1b=\x1b[4h\x1b[?7l\x1b[5;10r\x1b[?6h\x1b[1;7m\x1b(0\x1b)0"
                            "\x1b"
                            "cq"),
                  typed("\x1b[A" + std::string(keypad_5))});
    EXPECT_EQ(sent(), "\x1b[A5");
    EXPECT_EQ(row_text(screen(), 0), "q");
    EXPECT_EQ(screen().cell(0, 0).attribute, rainbow::attribute_normal);
    EXPECT_FALSE(screen().origin_mode());
    EXPECT_FALSE(screen().insert_mode());
    EXPECT_TRUE(screen().autowrap());
    EXPECT_EQ(screen().scroll_top(), 0);
    EXPECT_EQ(screen().scroll_bottom(), 23);
    EXPECT_FALSE(screen().g0_line_drawing() || screen().g1_line_drawing());
    EXPECT_NE(pc.printer().find("cq"), std::string::npos);  // printer echo is still on
    run_terminal({typed(prev_screen)});
    EXPECT_EQ(row_text(screen(), 23), "line 7");  // what scrolled off before the reset
}

TEST_F(TerminalTest, ThePutBackScreenIsTheOneLeft) {
    run_terminal({from_host("\x1b[H\x1b[Jhello\r\n\x1b[7mworld\x1b[0m")});
    pc.run([] { sys_clear_screen(); });
    EXPECT_EQ(row_text(screen(), 0), "");
    run_terminal({});
    EXPECT_EQ(row_text(screen(), 0), "hello");
    EXPECT_EQ(row_text(screen(), 1), "world");
    EXPECT_EQ(screen().cell(1, 0).attribute,
              rainbow::attribute_normal & ~rainbow::attribute_reverse);
    EXPECT_EQ(screen().cursor_row(), 1);
    EXPECT_EQ(screen().cursor_column(), 5);
}

// The screen the console keeps against what the host terminal (tmux, of the width given and
// a row more than the Rainbow's) shows of all the program wrote, after the user left the
// terminal, the local prompt wrote a line, and the terminal resumed. Cell for cell over the
// columns both have, rendition and line drawing included; the row below the Rainbow's is
// the prompt's alone.
struct KeptCase {
    const char* name;
    int host_columns;
    std::vector<Step> steps;
    std::string after_return;  // from the host once the terminal resumed
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptScreenTest : public TerminalTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(KeptScreenTest, IsWhatTheHostTerminalShows) {
    if (!tmux_available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const KeptCase& c = GetParam();
    pc.set_screen_columns(c.host_columns);
    run_terminal(c.steps);
    pc.run([] { print_text("\x1b[25;1HTarnel-MS>$"); });
    const rainbow::Cell prompt = screen().cell(23, 0);
    EXPECT_EQ(prompt.attribute, rainbow::attribute_normal);
    EXPECT_EQ(prompt.character, 'T');
    run_terminal({from_host(c.after_return)});
    // The host terminal was set up at power-on with the Rainbow's margins.
    std::optional<TmuxScreen> host =
        show_in_tmux("\x1b[1;24r" + pc.screen(), screen_line_count + 1, c.host_columns);
    ASSERT_TRUE(host.has_value());
    const int columns = std::min(c.host_columns, screen().columns());
    for (int row = 0; row < screen_line_count; ++row) {
        EXPECT_EQ(rainbow::cells_text(rainbow::tmux_row(host->styled_rows[row], columns)),
                  rainbow::cells_text(rainbow::model_row(screen(), row, columns)))
            << "row " << row + 1;
    }
    EXPECT_EQ(host->rows[screen_line_count], "") << "the row below the Rainbow's";
}

const std::string box = "\x1b(0lqqk\x1b(B box \x1b)0\x0exax\x0f end\r\n\x1b[1;4mbold\x1b[0m";

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptScreenTest,
    testing::Values(
        KeptCase{"line_drawing", 80, {from_host(box)}, "\r\n\x1b(0mqqj\x1b(B"},
        KeptCase{
            "rendition_and_set_left_set", 80, {from_host("\x1b[7m\x1b(0q")}, "qq\x1b(B\x1b[0m."},
        KeptCase{"alignment_then_scrolling",
                 80,
                 {from_host("\x1b#8\x1b[24;1H\r\nscrolled\r\nagain")},
                 "\r\nmore"},
        KeptCase{"wider_host",
                 100,
                 {from_host(std::string(100, 'w') + "\r\n" + std::string(80, 'x') +
                            "\x1b[?7ly\x1b[?7hz")},
                 "\r\n" + std::string(85, 'v')},
        KeptCase{"columns_132_on_a_narrower_host",
                 100,
                 {from_host("\x1b[?3h" + numbered_lines(3) + std::string(132, 'c') + "d" +
                            "\x1b[5;120Hfar\x1b[6;1Hnear")},
                 "\x1b[24;1H\r\n" + std::string(140, 'e')},
        KeptCase{"columns_132_on_a_wide_host",
                 140,
                 {from_host("\x1b[?3h" + std::string(132, 'c') + "d\x1b[24;1H\r\nlast")},
                 "!"},
        KeptCase{"reset",
                 80,
                 {from_host("\x1b[1;7m\x1b(0\x1b[5;10r\x1b[?6htext\x1b"
                            "cafter\r\n")},
                 "\x1b[24;1H\r\nq"},
        KeptCase{"output_while_rolled_back",
                 80,
                 {from_host("\x1b[H\x1b[J" + numbered_lines(40)), typed(prev_screen),
                  from_host("arrived while rolled back")},
                 " and after"}));

TEST_F(TerminalTest, AnIntactScreenIsNotPutBack) {
    run_terminal({from_host("first")});
    pc.run([] { sys_clear_screen(); });
    block.flags |= terminal_screen_intact;
    run_terminal({});
    EXPECT_EQ(row_text(screen(), 0), "");
}

TEST_F(TerminalTest, PrevScreenWithNothingScrolledOffDoesNothing) {
    run_terminal({from_host("\x1b[H\x1b[J" + numbered_lines(5)), typed(prev_screen)});
    EXPECT_EQ(row_text(screen(), 0), "line 1");
    EXPECT_EQ(row_text(screen(), 4), "line 5");
}

TEST_F(TerminalTest, PrevScreenAfterThirtyScrolledLines) {
    // 53 lines: the first 30 scroll off the top.
    run_terminal({from_host("\x1b[H\x1b[J" + numbered_lines(53)), typed(prev_screen)});
    for (int row = 0; row < 24; ++row) {
        EXPECT_EQ(row_text(screen(), row), "line " + std::to_string(7 + row)) << row;
    }
    run_terminal({typed(prev_screen)});
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(row_text(screen(), row), "") << row;
    }
    for (int row = 18; row < 24; ++row) {
        EXPECT_EQ(row_text(screen(), row), "line " + std::to_string(row - 17)) << row;
    }
    // Next Screen twice comes back to where the session was.
    run_terminal({typed(next_screen), typed(next_screen)});
    EXPECT_EQ(row_text(screen(), 0), "line 31");
    EXPECT_EQ(row_text(screen(), 22), "line 53");
    EXPECT_EQ(screen().cursor_row(), 23);
}

TEST_F(TerminalTest, OnlyTheNewest48ScrolledLinesCanBeRolledBackTo) {
    // 83 lines: 60 scroll off, the newest 48 of them (13 to 60) are kept.
    run_terminal(
        {from_host("\x1b[H\x1b[J" + numbered_lines(83)), typed(prev_screen), typed(prev_screen)});
    EXPECT_EQ(row_text(screen(), 0), "line 13");
    EXPECT_EQ(row_text(screen(), 23), "line 36");
    run_terminal({typed(prev_screen)});
    EXPECT_EQ(row_text(screen(), 0), "line 13");
}

TEST_F(TerminalTest, RollingBackAndForwardByLine) {
    run_terminal({from_host("\x1b[H\x1b[J" + numbered_lines(25)), typed(prev_line)});
    EXPECT_EQ(row_text(screen(), 0), "line 2");
    EXPECT_EQ(row_text(screen(), 1), "line 3");
    run_terminal({typed(prev_line)});
    EXPECT_EQ(row_text(screen(), 0), "line 1");
    EXPECT_EQ(row_text(screen(), 23), "line 24");
    run_terminal({typed(next_line)});
    EXPECT_EQ(row_text(screen(), 0), "line 2");
    EXPECT_EQ(row_text(screen(), 23), "line 25");
}

TEST_F(TerminalTest, TheCursorComesBackAfterRollingBack) {
    run_terminal({from_host("\x1b[H\x1b[J" + numbered_lines(30) + "ab"), typed(prev_screen),
                  typed(next_screen), from_host("c")});
    EXPECT_EQ(row_text(screen(), 23), "abc");
}

TEST_F(TerminalTest, AFullBottomLineWithItsWrapPendingScrollsNothingOff) {
    run_terminal({from_host("\x1b[H\x1b[Jtop\x1b[24;1H" + std::string(80, '=') + "\x1b[H"),
                  typed(prev_screen)});
    EXPECT_EQ(row_text(screen(), 0), "top");  // nothing was pushed: Prev Screen did nothing
}

TEST_F(TerminalTest, PrintScreenOfOneLine) {
    run_terminal({from_host("\x1b[H\x1b[Jabc"), typed(print_key)});
    std::string expected = "abc\r\n";
    for (int i = 0; i < 23; ++i) {
        expected += "\r\n";
    }
    EXPECT_EQ(pc.printer(), expected);
}

TEST_F(TerminalTest, PrinterEchoPrintsWhatArrives) {
    run_terminal({from_host("no"), typed(printer_echo_key), from_host("yes"),
                  typed(printer_echo_key), from_host("no")});
    EXPECT_EQ(pc.printer(), "yes");
}

TEST_F(TerminalTest, ShowKeyTellsTheCodeAndTheDefinition) {
    store_definition(0x105, reinterpret_cast<const uint8_t*>("abc\\015"), 7);
    pc.type("\x1b[1;5S");  // Ctrl+F4 is the Rainbow's F4
    EXPECT_EQ(shown_key(), "  Scan code: 261\r\n  Definition: abc\r");
}

// F11 is ESC alone: the key is known once nothing more has come in time.
TEST_F(TerminalTest, ShowKeyOfTheEscapeKey) {
    pc.type("\x1b");
    EXPECT_EQ(shown_key(), "  Scan code: 27\r\n  Definition: ");
}

}  // namespace
}  // namespace tarnel::test
