// vttest, the VT100 test program, run on a shell at the far end of the Rainbow's line in
// CONNECT, with the Rainbow build in a tmux pane, against vttest run directly in a tmux pane
// of the same size: screen after screen, rows 1 to 24 must agree cell for cell, renditions and
// line drawing included, except where tmux itself departs from a VT100 (named at each step).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/rainbow/tmux_pane.h"
#include "tests/support/far_shell.h"
#include "tests/support/pty_session.h"

namespace tarnel::test {
namespace {

using std::chrono::seconds;

constexpr int rows = 24;
constexpr int columns = 80;
constexpr char menu_prompt[] = "Enter choice number";

bool vttest_available() {
    return std::system("command -v vttest >/dev/null 2>&1 && tmux -V >/dev/null 2>&1") == 0;
}

class Direct {
  public:
    Direct() : pane_("stty 19200; exec vttest", rows, columns) {}
    TmuxPane& pane() { return pane_; }

  private:
    TmuxPane pane_;
};

int lines_made = 0;

class ThroughRainbow {
  public:
    // The line's pty gets a name of its own (the program's screen is cleared at power-on).
    ThroughRainbow()
        : line_(std::filesystem::temp_directory_path() /
                ("vttest-line-" + std::to_string(::getpid()) + "-" + std::to_string(lines_made++))),
          pane_("exec " + build_program("mstarnel-rainbow") + " --com1 pty:" + line_.string(), rows,
                columns) {}

    ::testing::AssertionResult start() {
        if (!pane_.settled("Tarnel-MS>", seconds(10))) {
            return ::testing::AssertionFailure() << "the program did not start";
        }
        shell_ = std::make_unique<FarShell>(line_.string(), "far$ ");
        // Typed keys go out with the eighth bit set; SPACE parity clears it.
        pane_.send("set parity space", true);
        pane_.send("Enter");
        pane_.send("set baud 19200", true);
        pane_.send("Enter");
        pane_.send("connect", true);
        pane_.send("Enter");
        if (!pane_.settled("C to return to PC]", seconds(10))) {
            return ::testing::AssertionFailure() << "no CONNECT";
        }
        // The shell's first prompt came before the line was open; it gives another.
        pane_.send("Enter");
        if (!pane_.settled("far$", seconds(10))) {
            std::string screen;
            for (const std::string& row : pane_.rows()) {
                screen += row + "\n";
            }
            return ::testing::AssertionFailure() << "no shell in CONNECT:\n" << screen;
        }
        pane_.send("exec vttest", true);
        pane_.send("Enter");
        return ::testing::AssertionSuccess();
    }

    TmuxPane& pane() { return pane_; }

  private:
    std::filesystem::path line_;
    TmuxPane pane_;
    std::unique_ptr<FarShell> shell_;
};

// Keys for both panes, and the text the screen shows once vttest waits for the next keys.
struct Step {
    std::string keys;
    std::string shows;
    std::vector<int> rows_apart = {};  // rows (from 1) where tmux departs from a VT100
    std::string why = "";
};

class Vttest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!vttest_available()) {
            GTEST_SKIP() << "vttest or tmux is not installed";
        }
        ASSERT_TRUE(rainbow_.start());
        ASSERT_TRUE(direct_.pane().settled(menu_prompt, seconds(10)));
        ASSERT_TRUE(rainbow_.pane().settled(menu_prompt, seconds(20)));
    }

    void run_steps(const std::vector<Step>& steps) {
        int number = 0;
        std::vector<std::string> direct_before = direct_.pane().rows();
        std::vector<std::string> rainbow_before = rainbow_.pane().rows();
        for (const Step& step : steps) {
            ++number;
            direct_.pane().send(step.keys);
            rainbow_.pane().send(step.keys);
            // In tmux a 132-column screen may look as the 80-column one before it.
            const bool wide = step.rows_apart.size() == rows;
            const auto expected = direct_.pane().settled(
                step.shows, seconds(10), wide ? std::vector<std::string>{} : direct_before);
            const auto shown = rainbow_.pane().settled(step.shows, seconds(20), rainbow_before);
            ASSERT_TRUE(expected.has_value())
                << "step " << number << ": tmux never showed \"" << step.shows << "\"";
            ASSERT_TRUE(shown.has_value())
                << "step " << number << ": the Rainbow never showed \"" << step.shows << "\"";
            direct_before = *expected;
            rainbow_before = *shown;
            for (int row = 1; row <= rows; ++row) {
                bool apart = false;
                for (int r : step.rows_apart) {
                    apart = apart || r == row;
                }
                if (!apart) {
                    EXPECT_EQ((*shown)[row - 1], (*expected)[row - 1])
                        << "step " << number << " (" << step.keys << "), row " << row
                        << (step.why.empty() ? "" : "; other rows apart: " + step.why);
                }
            }
        }
    }

    Direct direct_;
    ThroughRainbow rainbow_;
};

const std::vector<int> all_rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr char no_132_columns[] =
    "132 columns: tmux stays at its width and wraps there, the Rainbow shows the left 80";

// Return for the next screen; on the screens numbered in wide (the first is 1), vttest is in
// 132-column mode.
std::vector<Step> screens(const std::string& first_keys, int count,
                          const std::vector<int>& wide = {}) {
    std::vector<Step> steps;
    for (int screen = 1; screen <= count; ++screen) {
        Step step{screen == 1 ? first_keys : "Enter", ""};
        for (int w : wide) {
            if (w == screen) {
                step.rows_apart = all_rows;
                step.why = no_132_columns;
            }
        }
        steps.push_back(step);
    }
    steps.push_back({"Enter", menu_prompt});
    return steps;
}

TEST_F(Vttest, CursorMovements) {
    run_steps(screens("1 Enter", 6, {2, 4}));
}

TEST_F(Vttest, ScreenFeatures) {
    run_steps(screens("2 Enter", 15, {3, 5}));
}

TEST_F(Vttest, CharacterSets) {
    run_steps(screens("3 Enter", 1));
}

TEST_F(Vttest, InsertAndDelete) {
    run_steps(screens("8 Enter", 14, {8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(Vttest, Keyboard) {
    std::vector<Step> steps = {{"5 Enter", "Choose test type"},
                               {"4 Enter", "Press each cursor key"}};
    for (int mode = 0; mode < 3; ++mode) {
        for (const char* key : {"Up", "Down", "Right", "Left"}) {
            steps.push_back({key, ""});
        }
        steps.push_back({"Tab", ""});
    }
    steps.push_back({"0 Enter", menu_prompt});
    run_steps(steps);
}

TEST_F(Vttest, TerminalReports) {
    run_steps({{"6 Enter", "Choose test type"},
               {"3 Enter", "Push <RETURN>", {8}, "tmux's cursor report ignores origin mode"},
               {"Enter", "Choose test type"},
               {"4 Enter", "Push <RETURN>", {3, 4}, "each terminal identifies itself"},
               {"Enter", "Choose test type"},
               {"0 Enter", menu_prompt}});
}

// tmux does not answer DECREQTPARM at all: the Rainbow's answers, as vttest reads them.
TEST_F(Vttest, TerminalParameters) {
    TmuxPane& pane = rainbow_.pane();
    pane.send("6 Enter");
    ASSERT_TRUE(pane.settled("Choose test type", seconds(10)));
    pane.send("7 Enter");
    const auto shown = pane.settled("Push <RETURN>", seconds(20));
    ASSERT_TRUE(shown.has_value());
    std::string screen;
    for (const std::string& row : *shown) {
        screen += row + "\n";
    }
    EXPECT_NE(screen.find(" <27> [ 2 ; 1 ; 2 ; 1 2 0 ; 1 2 0 ; 1 ; 0 x "), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("xmitspeed 19200, recvspeed 19200"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" <27> [ 3 ; 1 ; 2 ; 1 2 0 ; 1 2 0 ; 1 ; 0 x "), std::string::npos)
        << screen;
}

TEST_F(Vttest, Reset) {
    run_steps({{"10 Enter", "Choose test type"},
               {"1 Enter", "Push <RETURN>"},
               {"Enter", "Push <RETURN>"},  // after the reset and a wait of vttest's
               {"Enter", "Choose test type"},
               {"0 Enter", menu_prompt}});
}

}  // namespace
}  // namespace tarnel::test
