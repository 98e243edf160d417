// The Rainbow terminal on the fake PC: what arrives goes through the watchers to the screen;
// keys are translated; the screen is kept and rolled back; the printer gets the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/rainbow/rainbow_fixture.h"
#include "tests/rainbow/screen_text.h"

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

TEST_F(TerminalTest, AWatcherThatMissesStartsAfreshWithoutTheMissingCharacter) {
    run_terminal({from_host("\x1b\x1b[c"), from_host("\x1b[0c")});
    EXPECT_EQ(sent(), "");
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

TEST_F(TerminalTest, AResetFromTheHostReachesTheScreenAsNothing) {
    run_terminal(
        {from_host("kept\x1b"
                   "c!")});
    EXPECT_EQ(row_text(screen(), 0), "kept!");  // ESC, space, c is no sequence a VT100 knows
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
