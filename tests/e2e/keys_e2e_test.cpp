// The host terminal's cursor, editing and function keys at the generic and HP-150 builds'
// prompt, typed as a user types them: Delete and Left arrow take back a character, the others
// do nothing there, a lone ESC is still ESC; in CONNECT the far host gets them as typed.

#include <string>

#include "tests/support/program_sessions.h"
#include "tests/support/pty_session_line.h"

namespace tarnel::test {
namespace {

struct KeyCase {
    const char* name;
    const char* program;
    const char* keys;  // typed at the prompt; they must make EXIT
};

class KeysAtThePrompt : public ProgramSessions, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeysAtThePrompt, EditTheLineAsThePcKeysDo) {
    const KeyCase& c = GetParam();
    PtySession& session = start_program(c.program, {}, new_directory());
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send(c.keys));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0)) << printable(session.output());
    EXPECT_EQ(session.output().find("[A"), std::string::npos) << printable(session.output());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysAtThePrompt,
    testing::Values(KeyCase{"LeftArrow", "mstarnel-generic", "exitx\x1b[D\r"},
                    KeyCase{"LeftArrowApplicationMode", "mstarnel-generic", "exitx\x1bOD\r"},
                    KeyCase{"Delete", "mstarnel-generic", "exitx\x1b[3~\r"},
                    KeyCase{"ShiftLeft", "mstarnel-generic", "exitx\x1b[1;2D\r"},
                    KeyCase{"UpIsIgnored", "mstarnel-generic", "ex\x1b[Ait\r"},
                    KeyCase{"EveryOtherKeyIsIgnored", "mstarnel-generic",
                            "e\x1b[B\x1b[C\x1b[H\x1b[F\x1b[2~\x1b[5~\x1b[6~x\x1bOP\x1b[15~"
                            "\x1b[21~\x1b[[Ai\x1b[1;5Ct\r"},
                    KeyCase{"LoneEscStillCompletes", "mstarnel-generic", "exi\x1b\r"},
                    KeyCase{"Hp150LeftArrow", "mstarnel-hp150", "exitx\x1b[D\r"},
                    KeyCase{"Hp150UpIsIgnored", "mstarnel-hp150", "ex\x1b[Ait\r"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// The generic build's terminal says nothing of these keys: their sequences go out as typed,
// each character as the terminal sends every key.
TEST_F(GenericSession, InConnectTheKeysGoOutAsTheTerminalSendsThem) {
    PtyLine line = open_pty_line();
    PtySession& session = start({"--com1", line.slave_path});
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(command(session, "set parity space"));
    ASSERT_TRUE(session.send("connect\r"));
    ASSERT_TRUE(session.expect("C to return to PC]"));
    ASSERT_TRUE(session.send("a\x1b[A\x1b[3~\x1bOP"));
    ASSERT_TRUE(line.far_end.expect_bytes(11));
    EXPECT_EQ(line.far_end.output(), "a\x1b[A\x1b[3~\x1bOP");
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    exit_program(session);
}

}  // namespace
}  // namespace tarnel::test
