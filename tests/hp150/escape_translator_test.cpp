// The HP-150 console: its escapes as an ANSI terminal gets them, everything else unchanged,
// whole and split at every byte; and the console in front of the machine's.

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/hp150/hp_console.h"
#include "tests/support/fake_pc.h"

namespace hp150 {
namespace {

// A terminal that keeps what it is given.
class RecordingTerminal : public host::Console {
  public:
    // The key calls report that nothing was typed, so what reaches shown comes from write() alone.
    std::optional<uint8_t> poll_key() override { return std::nullopt; }
    bool key_waiting() override { return false; }
    std::optional<uint8_t> wait_key() override { return std::nullopt; }
    bool take_control_c() override { return false; }
    // Appends instead of replacing, so output that arrives in several calls joins up. The split
    // test depends on this.
    void write(const uint8_t* data, size_t count) override {
        shown.append(reinterpret_cast<const char*>(data), count);
    }

    std::string shown;
};

// Both strings are built from C literals, which end at the first zero byte, so a case holding a
// NUL would be cut short there.
struct Case {
    const char* what;
    std::string written;
    std::string shown;
};

// HP addresses count from 0 and ANSI ones from 1: column 12, row 5 becomes 6;13. A lower-case
// letter goes on with the address and a capital ends it. The enhancement letter is a set of bits
// above '@': B (2) gives 7, D (4) gives 4, C (1 + 2) gives 5;7 and O (15) gives all four. In the
// last two cases the unfinished bytes are missing from shown because they are still held back.
const Case cases[] = {
    {"plain text and controls", "Tarnel-MS>\r\n\b\a\t", "Tarnel-MS>\r\n\b\a\t"},
    {"eight-bit bytes", "\xe1\x80\xff", "\xe1\x80\xff"},
    {"home", "\x1bH", "\x1b[H"},
    {"clear to the end of the screen", "\x1bH\x1bJ", "\x1b[H\x1b[J"},
    {"clear to the end of the line", "ab\x1bK", "ab\x1b[K"},
    {"inverse video", "\x1b&dBkeys\x1b&d@", "\x1b[0;7mkeys\x1b[0m"},
    {"underline", "\x1b&dD", "\x1b[0;4m"},
    {"every enhancement", "\x1b&dO", "\x1b[0;2;4;5;7m"},
    {"blinking inverse", "\x1b&dC", "\x1b[0;5;7m"},
    {"column and row", "\x1b&a12c5Y", "\x1b[6;13H"},
    {"the status line", "\x1b&a0c24Y", "\x1b[25;1H"},
    {"row first", "\x1b&a5y12C", "\x1b[6;13H"},
    {"screen-relative row", "\x1b&a3r7C", "\x1b[4;8H"},
    {"a column alone", "\x1b&a7C", "\x1b[8G"},
    {"a row alone", "\x1b&a3R", "\x1b[4d"},
    {"leading zeros", "\x1b&a007c010Y", "\x1b[11;8H"},
    {"ANSI from a remote host passes whole", "\x1b[2J\x1b[1;1H", "\x1b[2J\x1b[1;1H"},
    {"an unknown escape",
     "\x1b"
     "A\x1b=",
     "\x1b"
     "A\x1b="},
    {"an unknown enhancement", "\x1b&dZ", "\x1b&dZ"},
    {"an unknown ampersand sequence", "\x1b&x", "\x1b&x"},
    {"an address without a number", "\x1b&aY", "\x1b&aY"},
    {"an address with a sign", "\x1b&a+5C", "\x1b&a+5C"},
    {"four digits", "\x1b&a1234C", "\x1b&a1234C"},
    {"an address broken off by text", "\x1b&a12c5xy", "\x1b&a12c5xy"},
    {"an escape starts afresh", "\x1b\x1bH", "\x1b\x1b[H"},
    {"an escape inside an address", "\x1b&a12c\x1bK", "\x1b&a12c\x1b[K"},
    {"too many groups", "\x1b&a1c1c1c1c1c1c1c1Y", "\x1b&a1c1c1c1c1c1c1c1Y"},
    {"an escape at the end waits", "ab\x1b", "ab"},
    {"an unfinished address waits", "\x1b&a12c5", ""},
};

// Each case gets its own console, since bytes held back by one case would otherwise run into the
// next.
TEST(EscapeTranslator, TranslatesTheHpEscapesAndPassesTheRest) {
    for (const Case& c : cases) {
        RecordingTerminal terminal;
        HpConsole console(terminal);
        console.write(reinterpret_cast<const uint8_t*>(c.written.data()), c.written.size());
        EXPECT_EQ(terminal.shown, c.shown) << c.what;
    }
}

TEST(EscapeTranslator, WritesSplitAnywhereShowTheSame) {
    for (const Case& c : cases) {
        // The split runs from 0 to the full length inclusive, so an empty first write and an empty
        // second one are covered too.
        for (size_t split = 0; split <= c.written.size(); ++split) {
            RecordingTerminal terminal;
            HpConsole console(terminal);
            const auto* bytes = reinterpret_cast<const uint8_t*>(c.written.data());
            console.write(bytes, split);
            console.write(bytes + split, c.written.size() - split);
            EXPECT_EQ(terminal.shown, c.shown) << c.what << ", split at " << split;
        }
    }
}

// Each round is 9 bytes in and 8 out, so 1800 bytes become 1600 in one call. Column 1, row 2 turns
// into 3;2.
TEST(EscapeTranslator, ALongWriteGoesOnInFull) {
    std::string written, shown;
    for (int i = 0; i < 200; ++i) {
        written += "\x1b&a1c2Yxy";
        shown += "\x1b[3;2Hxy";
    }
    RecordingTerminal terminal;
    HpConsole console(terminal);
    console.write(reinterpret_cast<const uint8_t*>(written.data()), written.size());
    EXPECT_EQ(terminal.shown, shown);
}

// The installation ends with the first run's block, so the same kind of DOS call then shows ESC K
// untranslated. The '$' ends the string for 09h and is not shown. The key is read without echo, so
// the one k on the screen comes from display_char.
TEST(ConsoleInstallation, DosConsoleOutputGoesThroughItWhileItLives) {
    FakePc pc;
    pc.type("k");
    pc.run([] {
        ConsoleInstallation installed;
        dos::display_string("\x1b&a12c5Y$");      // 09h
        dos::display_char(dos::read_char_raw());  // 07h, 02h
    });
    EXPECT_EQ(pc.take_screen(), "\x1b[6;13Hk");
    pc.run([] { dos::display_string("\x1bK$"); });  // 09h
    EXPECT_EQ(pc.take_screen(), "\x1bK");
}

}  // namespace
}  // namespace hp150
