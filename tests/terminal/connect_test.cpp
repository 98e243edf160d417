/*
 * Runs CONNECT from typed command lines on a fake PC and compares the screen text after the
 * announcement with the bytes COM1 was given. Settings are changed before the run, since the
 * connection takes its escape character, parity, local echo and debug flag from them. The typed
 * keys must end the connection themselves, with the escape character and C, so that the prompt
 * comes back and ends the expected text. Several escape command tests add a plain key such as z,
 * whose arrival on the line shows that the terminal resumed.
 */
#include <string>

#include "app/status.h"
#include "core/settings.h"
#include "core/terminal_settings.h"
#include "terminal/escape_commands.h"
#include "terminal/session_log.h"
#include "tests/support/case_name.h"
#include "tests/terminal/terminal_fixture.h"

namespace {

using tarnel::settings;
using tarnel::terminal_settings;

class Connect : public TerminalTest {};

struct Announcement {
    uint8_t escape_char;
    const char* shown;
};

class ConnectAnnouncement : public TerminalTest,
                            public testing::WithParamInterface<Announcement> {};

TEST_P(ConnectAnnouncement, ShowsTheEscapeCharacter) {
    settings.escape_char = GetParam().escape_char;
    const std::string keys = {static_cast<char>(GetParam().escape_char), 'c'};
    const std::string screen = run("connect\r" + keys);
    EXPECT_NE(screen.find(std::string("connect\r\r\n\r\n[Connecting to host, type ") +
                          GetParam().shown + " C to return to PC]\r\n\r\n\r\n"),
              std::string::npos)
        << screen;
}

// A control character is shown as Control- and its code plus 40h: 1Dh gives 5Dh, "]". The eighth
// bit is kept in that sum, so 9Dh gives DDh, while "~" is printable and stands for itself.
INSTANTIATE_TEST_SUITE_P(EscapeCharacters, ConnectAnnouncement,
                         testing::Values(Announcement{0x1D, "Control-]"},
                                         Announcement{0x01, "Control-A"}, Announcement{'~', "~"},
                                         Announcement{0x9D, "Control-\xDD"}));

// No closing keys are typed, because the line is refused before a connection starts.
TEST_F(Connect, TextAfterTheCommandFails) {
    const std::string screen = run("connect now\r");
    EXPECT_NE(screen.find("?Not confirmed"), std::string::npos);
    EXPECT_EQ(screen.find("[Connecting"), std::string::npos);
}

TEST_F(Connect, CAloneConnectsToo) {
    // The literal is split because c is a hexadecimal digit: written together, the escape would be
    // read as the single value 1DCh.
    const std::string screen =
        run("c\r\x1d"
            "c");
    EXPECT_NE(screen.find("[Connecting to host"), std::string::npos);
}

TEST_F(Connect, ShowsWhatArrivesWithTheEighthBitCleared) {
    // E8h without its eighth bit is 68h, "h". The nine characters compared are hello, the line end
    // and "hi", which leaves out what closing adds.
    const std::string screen = session("connect\r", "hello\r\n\xE8i", std::string(escape) + "c");
    EXPECT_EQ(after_announcement(screen).substr(0, 9), "hello\r\nhi");
}

TEST_F(Connect, CloseReturnsToThePrompt) {
    const std::string screen =
        run("connect\r\x1d"
            "c");
    EXPECT_EQ(after_announcement(screen), "\r\nTarnel-MS>");
    // The escape character and its command key are taken by the terminal, so neither reaches the
    // line.
    EXPECT_EQ(pc.com1().sent(), "");
}

TEST_F(Connect, ControlCClosesToo) {
    const std::string screen = run("connect\r\x1d\x03");
    EXPECT_EQ(after_announcement(screen), "\r\nTarnel-MS>");
}

struct Typed {
    uint8_t parity;
    const char* keys;
    const char* sent;
};

class ConnectTyping : public TerminalTest, public testing::WithParamInterface<Typed> {};

// A key goes out with its eighth bit set, and the parity decides what becomes of it.
TEST_P(ConnectTyping, SendsKeysWithParity) {
    settings.ports[0].parity = GetParam().parity;
    run(std::string("connect\r") + GetParam().keys +
        "\x1d"
        "c");
    EXPECT_EQ(pc.com1().sent(), GetParam().sent);
}

// "a" is 61h with three bits set and "c" is 63h with four. Even parity therefore sends E1h and
// 63h, and odd parity 61h and E3h. With no parity the eighth bit set on the key stays, which gives
// the same byte as mark.
INSTANTIATE_TEST_SUITE_P(Parities, ConnectTyping,
                         testing::Values(Typed{tarnel::parity_none, "a", "\xE1"},
                                         Typed{tarnel::parity_space, "a", "a"},
                                         Typed{tarnel::parity_mark, "a", "\xE1"},
                                         Typed{tarnel::parity_even, "ac", "\xE1\x63"},
                                         Typed{tarnel::parity_odd, "ac", "\x61\xE3"}));

TEST_F(Connect, LocalEchoShowsTypedKeys) {
    settings.ports[0].local_echo = 1;
    const std::string screen =
        run("connect\rab\x1d"
            "c");
    EXPECT_EQ(after_announcement(screen), "ab\r\nTarnel-MS>");
}

// Same keys as in the test before: the line returns nothing by itself, so the "ab" seen there came
// from local echo.
TEST_F(Connect, WithoutLocalEchoTypedKeysAreNotShown) {
    const std::string screen =
        run("connect\rab\x1d"
            "c");
    EXPECT_EQ(after_announcement(screen), "\r\nTarnel-MS>");
}

TEST_F(Connect, FillsTheTerminalSettings) {
    settings.debug = 1;
    settings.ports[0].local_echo = 1;
    run("connect\r\x1d"
        "c");
    // The whole flag word is compared, so a stray bit such as the mode line fails too. Debug and
    // local echo come from the settings above; the other two are set without being asked for.
    EXPECT_EQ(terminal_settings.flags, tarnel::terminal_debug | tarnel::terminal_key_redefinition |
                                           tarnel::terminal_local_echo |
                                           tarnel::terminal_screen_intact);
    EXPECT_EQ(terminal_settings.escape_character, 0x1D);
    // Set even though no log was opened here.
    EXPECT_EQ(terminal_settings.log_character, &tarnel::log_character);
}

class EscapeCommand : public TerminalTest {
  protected:
    // Keys typed at the terminal, the first connection closed with a last Control-] C.
    std::string escape_keys(const std::string& keys) {
        // The keys given must leave the terminal resumed. If a command were still waiting for its
        // space, the closing pair would be taken as part of that wait.
        return run("connect\r" + keys +
                   "\x1d"
                   "c");
    }
};

// Commands that end at once: what the line gets and the screen after the announcement, the
// connection closed with a last Control-] C.
struct EscapeKeys {
    const char* what;
    std::string keys;
    // A std::string, because one case expects a zero byte, at which a C string would end.
    std::string sent;
    std::string screen;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of EscapeKeys;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const EscapeKeys& c, std::ostream* out) {
    *out << c.what;
}

class EscapeCommandKeys : public EscapeCommand, public testing::WithParamInterface<EscapeKeys> {};

TEST_P(EscapeCommandKeys, SendShowAndResume) {
    const EscapeKeys& c = GetParam();
    const std::string screen = escape_keys(c.keys);
    EXPECT_EQ(pc.com1().sent(), c.sent);
    EXPECT_EQ(after_announcement(screen), c.screen);
}

// Keys typed after resuming carry the eighth bit, so x, y and z arrive as F8h, F9h and FAh. The
// escape character and the null sent by command go out without it, as 1Dh and 00h.
INSTANTIATE_TEST_SUITE_P(
    Commands, EscapeCommandKeys,
    testing::Values(EscapeKeys{"space resumes at once", "\x1d x", "\xF8", "\r\nTarnel-MS>"},
                    EscapeKeys{"escape twice sends it once", "\x1d\x1d", "\x1d", "\r\nTarnel-MS>"},
                    EscapeKeys{"zero sends one null",
                               "\x1d"
                               "0",
                               std::string(1, '\0'), "\r\nTarnel-MS>"},
                    EscapeKeys{"an unknown key rings the bell and resumes", "\x1dxy", "\xF9",
                               "\a\r\nTarnel-MS>"},
                    EscapeKeys{"break resumes",
                               "\x1d"
                               "bz",
                               "\xFA", "\r\nTarnel-MS>"},
                    EscapeKeys{"quit and resume without a log ring the bell", "\x1dq\x1dr", "",
                               "\a\a\r\nTarnel-MS>"}),
    [](const testing::TestParamInfo<EscapeKeys>& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, so the spaced text
        // can't be used as it stands.
        return tarnel::test::case_name(info.param.what);
    });

TEST_F(EscapeCommand, HelpThenTheNextKeyIsACommand) {
    const std::string screen = escape_keys("\x1d?0");
    EXPECT_EQ(after_announcement(screen),
              std::string("\r\n") + tarnel::escape_help_text + "\r\nCommand>\r\nTarnel-MS>");
    // The 0 was read as a command without a second escape character; as a plain key it would have
    // arrived as B0h.
    EXPECT_EQ(pc.com1().sent(), std::string(1, '\0'));
}

TEST_F(EscapeCommand, HelpTextLines) {
    // The text begins with a line break but doesn't end with one, so whoever shows it has to add
    // the break before the "Command>" prompt.
    EXPECT_STREQ(tarnel::escape_help_text,
                 "\r\n ?  This message\r\n C  Close the connection\r\n"
                 " S  Status of the connection\r\n B  Send a break\r\n M  Toggle mode line\r\n"
                 " Q  Quit logging\r\n R  Resume logging\r\n 0  Send a null\r\n"
                 " P  Push to a new command parser\r\n"
                 " Typing the escape character will send it to the host");
}

TEST_F(EscapeCommand, StatusWaitsForASpace) {
    const std::string screen = escape_keys("\x1dsxy z");
    // The status is formatted again after the run, so this match holds just as long as closing the
    // connection changes nothing that it reports.
    const std::string expected =
        std::string("\r\n") + tarnel::format_status() + "\r\nType space to continue\r\nTarnel-MS>";
    // The keys x and y are swallowed during the wait, the space ends it unsent, and z is the first
    // key to reach the line.
    EXPECT_EQ(after_announcement(screen), expected);
    EXPECT_EQ(pc.com1().sent(), "\xFA");  // x and y only ended the wait
}

TEST_F(EscapeCommand, ModeLineTogglesAndLastsBetweenConnections) {
    run("connect\r\x1dm\x1d"
        "c");
    EXPECT_TRUE(terminal_settings.flags & tarnel::terminal_mode_line);
    // Connecting fills the flags afresh but has to carry the mode line bit over, so this run,
    // which doesn't toggle it, still finds it set.
    run("connect\r\x1d"
        "c");
    EXPECT_TRUE(terminal_settings.flags & tarnel::terminal_mode_line);
    run("connect\r\x1dm\x1d"
        "c");
    EXPECT_FALSE(terminal_settings.flags & tarnel::terminal_mode_line);
}

TEST_F(EscapeCommand, PushRunsTheInterpreterThenWaitsForASpace) {
    const std::string screen = escape_keys("\x1dpq z");
    // One run of the interpreter, with no arguments after its path.
    EXPECT_EQ(runner.runs, (std::vector<std::vector<std::string>>{{"/host/bin/sh"}}));
    EXPECT_EQ(after_announcement(screen), "Type space to continue\r\nTarnel-MS>");
    EXPECT_EQ(pc.com1().sent(), "\xFA");
}

}  // namespace
