// The console's screen model against tmux: the same bytes go to both, and the screens must
// agree cell for cell, with the cursor and the wrap pending at the right margin.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/rainbow/screen_text.h"
#include "tests/support/tmux_screen.h"

namespace rainbow {
namespace {

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

struct Stream {
    std::string name;
    std::string bytes;
};

// What the program itself writes: the transfer status screen through the Rainbow's cursor
// and status-line sequences, a prompt with an erased character, a text block.
std::string status_screen() {
    return "\x1b[H\x1b[J\x1b[H\r\n\r\n\r\n           File name:\r\n  KBytes transferred:\r\n"
           "\r\n\r\n\r\n   Number of packets:\r\n   Number of retries:\r\n"
           "          Last error: None\r\n        Last warning: None"
           "\x1b[25;1H\x1b[7m^X cancels file, ^Z cancels batch, ^E aborts protocol, ^C quits, "
           "Return retries\x1b[0m"
           "\x1b[4;23H\x1b[KTEST.TXT\x1b[7;23H\x1b[K\r             Sending: In progress"
           "\x1b[9;23H12\x1b[10;23H0\x1b[6;23H\x1b[K\r Percent transferred:\x1b[6;23H\x1b[K57%"
           "\x1b[7;23H\x1b[KCompleted\x1b[25;1H\x1b[K\x1b[18;1H\r\nTarnel-MS>sen\b \b\r\x1b[K"
           "Tarnel-MS>";
}

std::string shell_session() {
    return "$ ls\r\nREADME.md  build  command  platform\r\n$ echo hello\r\nhello\r\n" +
           numbered_lines(30) + "$ typo\b \b\b \bed\r\n$ " + repeat("long ", 20) + "\r\n$ \x07";
}

std::string cursor_addressing() {
    return "\x1b[10;20Hmid\x1b[Hhome\x1b[24;80Hz\x1b[5;5H\x1b[3Aup\x1b[2Bdn\x1b[10Crt"
           "\x1b[4Dlf\x1b[;7Hsemi\x1b[30;90Hclamp\x1b[12d\x1b[40Gcol\x1b[2Enl\x1b[Fpl"
           "\x1b[0;0Hzero";
}

std::string scroll_regions() {
    return numbered_lines(24) + "\x1b[5;10r\x1b[10;1H" + numbered_lines(4, "\n\r") +
           "\x1b[5;1H\x1bM\x1bMtop\x1b[7;1H\x1b[2L\x1b[8;1H\x1b[3M\x1b[2S\x1b[1T"
           "\x1b[12;1Houtside\n\n\x1b[r\x1b[24;1H\n\nlast";
}

std::string erasing() {
    return numbered_lines(23) + "\x1b[3;4H\x1b[K\x1b[4;4H\x1b[1K\x1b[5;4H\x1b[2K" +
           "\x1b[10;10H\x1b[1J\x1b[20;5H\x1b[0J\x1b[15;3H\x1b[5X\x1b[16;1Habcdefgh\x1b[16;3H"
           "\x1b[2P\x1b[16;2H\x1b[3@";
}

std::string autowrap() {
    return std::string(80, 'a') + "b" + "\x1b[3;1H" + std::string(80, 'c') + "\r\n" + "\x1b[5;1H" +
           std::string(80, 'd') + "\n" + "e" + "\x1b[7;1H" + std::string(80, 'f') + "\bg" +
           "\x1b[9;1H" + std::string(80, 'h') + "\x1b[Ci" + "\x1b[24;1H" + std::string(80, 'j') +
           "k" + "\x1b[24;1H" + std::string(200, 'l') +
           "\x1b[12;75H\x1b[?7lnowrap-here\x1b[?7h\x1b[13;1H" + std::string(80, 'm');
}

std::string index_and_reverse_index() {
    return "\x1b[24;1Hbottom\x1b"
           "D\x1b"
           "Dafter\x1b[1;1H\x1bM\x1bMnew top\x1b[3;1H\x1b"
           "E"
           "nel\x1b[6;20r\x1b[20;5H\x1b"
           "Dregion\x1b[6;1H\x1bMregion top\x1b[r" +
           std::string(80, 'w') + "\x1bMri-pending";
}

std::string tabs_and_origin() {
    return "a\tb\tc\x1b[1;75H\td\x1b[3g\x1b[2;1H\tnotab\x1b[2;10H\x1bH\x1b[3;1H\tten" +
           std::string("\x1b[5;15r\x1b[?6h\x1b[1;1Horigin\x1b[20;1Hbottom-of-region\x1b[?6l") +
           "\x1b[4hinsert\x1b[1;1HX\x1b[4l\x1b"
           "7\x1b[22;30Hsaved\x1b"
           "8back" +
           "\x1b[1m\x1b[7mbold\x1b[0m\x1b#8";
}

// Random streams from the sequences the model knows, with edge parameters. Three corners stay
// out, where tmux departs from the VT100 and nothing of the program depends on them: insert
// line outside the scroll region and insert character up to the end of the line (tmux loses
// or keeps the wrong cells for large counts), and setting margins in origin mode (tmux homes
// the cursor to the screen's corner, not the margin's).
std::string random_stream(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    auto number = [&]() {
        const int choices[] = {0, 1, 2, 5, 23, 24, 25, 79, 80, 81, 200};
        return std::to_string(choices[pick(11)]);
    };
    const char* finals = "ABCDEFGHJKMPSTXd`fr";
    std::string stream;
    for (int token = 0; token < 200; ++token) {
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
                stream += std::string(1 + pick(90), static_cast<char>('a' + pick(26)));
                break;
            case 3:
                stream += "\r\n";
                break;
            case 4:
                stream += std::string(1, "\b\t\n\r\x0b\x0c"[pick(6)]);
                break;
            case 5:
                stream += std::string("\x1b") + "DEM78H"[pick(6)];
                break;
            case 6:
            case 7:
            case 8:
                stream += "\x1b[" + number() + ";" + number() + finals[pick(19)];
                break;
            case 9:
                stream += "\x1b[" + number() + finals[pick(19)];
                break;
            case 10:
                stream += std::string("\x1b[?7") + (pick(2) ? "h" : "l");
                break;
            case 11:
                stream += std::string("\x1b[") + (pick(2) ? "4h" : "4l");
                break;
        }
    }
    return stream;
}

void PrintTo(const Stream& stream, std::ostream* out) {
    *out << stream.name;
}

class ScreenAgainstTmux : public testing::TestWithParam<Stream> {};

TEST_P(ScreenAgainstTmux, SameScreen) {
    if (!tarnel::test::tmux_available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const Stream& stream = GetParam();
    ScreenMemory memory;
    VtScreen screen(memory);
    VtParser parser;
    feed(parser, screen, stream.bytes);
    auto terminal = tarnel::test::show_in_tmux(stream.bytes, screen_rows, screen.columns());
    ASSERT_TRUE(terminal.has_value()) << "tmux did not settle";
    for (int row = 0; row < screen_rows; ++row) {
        EXPECT_EQ(row_text(screen, row), terminal->rows[static_cast<size_t>(row)])
            << "row " << row + 1;
    }
    EXPECT_EQ(screen.cursor_row(), terminal->cursor_row);
    EXPECT_EQ(screen.wrap_pending() ? screen.columns() : screen.cursor_column(),
              terminal->cursor_column);
}

std::vector<Stream> streams() {
    std::vector<Stream> all = {
        {"StatusScreen", status_screen()},
        {"ShellSession", shell_session()},
        {"CursorAddressing", cursor_addressing()},
        {"ScrollRegions", scroll_regions()},
        {"Erasing", erasing()},
        {"Autowrap", autowrap()},
        {"IndexAndReverseIndex", index_and_reverse_index()},
        {"TabsOriginInsertSave", tabs_and_origin()},
    };
    for (unsigned seed = 0; seed < 12; ++seed) {
        all.push_back({"Random" + std::to_string(seed), random_stream(seed)});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Streams, ScreenAgainstTmux, testing::ValuesIn(streams()),
                         [](const testing::TestParamInfo<Stream>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace rainbow
