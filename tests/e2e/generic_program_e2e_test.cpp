// mstarnel-generic under a pseudo-terminal: the greeting, help, completion, Control-C, EXIT,
// the command tail, and lines given as a new pseudo-terminal and as an open descriptor.

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/generic_texts.h"
#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

// Runs mstarnel-generic under a pseudo-terminal and checks what a user sees, from the first banner
// to the exit status. A test starts the program, sends keys and matches the text that comes back;
// most wait for the prompt before they type. The tests of a working line also hold its far end,
// and share converse() to pass data both ways through CONNECT.
constexpr char connecting[] = "[Connecting to host, type Control-] C to return to PC]";

using GenericProgram = GenericSession;

// The escape character, then C: the prompt comes back from CONNECT.
::testing::AssertionResult leave_connect(PtySession& session) {
    ::testing::AssertionResult sent = session.send(
        "\x1d"
        "c");
    // A failed send is handed back as it is, so the caller sees that failure and not a missing
    // prompt.
    return sent ? session.expect("Tarnel-MS>") : sent;
}

TEST_F(GenericProgram, GreetsAndPrompts) {
    PtySession& session = start();
    EXPECT_TRUE(session.expect(generic_banner + "\r\nTarnel-MS>"));
    exit_program(session);
}

TEST_F(GenericProgram, QuestionMarkShowsTheSummary) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("?"));
    EXPECT_TRUE(session.expect("?" + command_summary + "\r\nTarnel-MS>"));
    ASSERT_TRUE(session.send("se?"));
    EXPECT_TRUE(session.expect("se? One of the following:\r\n\tSEND\tSERVER\tSET\r\nTarnel-MS>se"));
    // The list leaves "se" on the new command line; Control-U clears it, so it does not stand in
    // front of what is typed next.
    ASSERT_TRUE(session.send("\x15"));
    exit_program(session);
}

TEST_F(GenericProgram, EscCompletesCommandsAndFileNames) {
    write_file("NOTES.TXT", "");
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("he\x1b"));
    // Space, backspace, space, backspace leave the cursor just after "he"; then the rest of HELP
    // follows in capitals with a space.
    EXPECT_TRUE(session.expect("he \b \bLP "));
    ASSERT_TRUE(session.send("\r"));
    EXPECT_TRUE(session.expect(command_summary + "\r\nTarnel-MS>"));
    ASSERT_TRUE(session.send("loc del n\x1b"));
    EXPECT_TRUE(session.expect("OTES.TXT"));
    // No return was sent, so clearing the line here means the delete never runs and the file
    // stays.
    ASSERT_TRUE(session.send("\x15"));
    exit_program(session);
}

TEST_F(GenericProgram, ControlCAbandonsTheLine) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    // Typed after the echo: sent together, MS-DOS's own check during the echo would take it.
    ASSERT_TRUE(session.send("hel"));
    ASSERT_TRUE(session.expect("hel"));
    ASSERT_TRUE(session.send("\x03"));
    EXPECT_TRUE(session.expect(" ^C\r\nTarnel-MS>"));
    // Had "hel" survived the Control-C, the line would read "helhelp now"; instead HELP is
    // recognised and only the extra word is refused.
    ASSERT_TRUE(session.send("help now\r"));
    EXPECT_TRUE(session.expect("\r\n?Not confirmed\r\nTarnel-MS>"));
    exit_program(session);
}

TEST_F(GenericProgram, TheCommandTailRunsAndEnds) {
    // The comma separates two commands in the tail: "help" shows the summary, then "help me" is
    // refused, and the status is still 0.
    PtySession& session = start({"help,", "help", "me"});
    EXPECT_TRUE(session.expect(generic_banner + command_summary + "\r\n?Not confirmed"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(session.terminal_restored());
    EXPECT_EQ(session.output().find("Tarnel-MS>"), std::string::npos);
}

TEST_F(GenericProgram, AnUnknownOptionIsAUsageError) {
    PtySession& session = start({"--no-such-option"});
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(2));
    EXPECT_TRUE(session.terminal_restored());
    // Without the ">" this rules out the banner as well as the prompt.
    EXPECT_EQ(session.output().find("Tarnel-MS"), std::string::npos);
}

// CONNECT over the line: what the far end sends shows up, a typed key goes out with its
// eighth bit set (parity NONE), and the escape character brings the prompt back.
void converse(PtySession& session, PtyStream& far_end) {
    // A failed ASSERT leaves only this helper; the calling test still goes on to exit_program().
    ASSERT_TRUE(session.send("connect\r"));
    ASSERT_TRUE(session.expect(connecting));
    ASSERT_TRUE(far_end.send("from the host"));
    EXPECT_TRUE(session.expect("from the host"));
    ASSERT_TRUE(session.send("a"));
    // "a" is 0x61, and with the eighth bit, 0x80, it becomes 0xE1.
    EXPECT_TRUE(far_end.expect("\xE1"));
    EXPECT_TRUE(leave_connect(session));
    EXPECT_EQ(session.output().find("Handle: "), std::string::npos);
}

TEST_F(GenericProgram, ALineOnANewPseudoTerminal) {
    PtySession& session = start({"--com1", "pty"});
    std::optional<std::string> path = session.console().expect_line("COM1 is ");
    ASSERT_TRUE(path.has_value()) << session.output();
    UniqueFd slave(::open(path->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(slave.valid());
    // Until the slave is raw, its line discipline would echo the program's output back and hold
    // the single typed byte until a line end.
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave.get(), &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave.get(), TCSANOW, &raw), 0);
    PtyStream far_end(std::move(slave));
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    converse(session, far_end);
    exit_program(session);
}

TEST_F(GenericProgram, ALineOnAnOpenDescriptor) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // This end stays inheritable, so its number in the "fd:" option is valid in the program; the
    // other end is closed on exec, so only the test holds it.
    UniqueFd program_end(ends[0]);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    PtyStream far_end{UniqueFd(ends[1])};
    PtySession& session = start({"--com1", "fd:" + std::to_string(ends[0])});
    program_end.reset();  // the program has its own copy now
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    converse(session, far_end);
    exit_program(session);
}

TEST_F(GenericProgram, APortWiredToNothingAsksForAHandle) {
    PtySession& session = start();
    ASSERT_TRUE(session.expect("Tarnel-MS>"));
    ASSERT_TRUE(session.send("connect\r"));
    EXPECT_TRUE(
        session.expect("\r\n?Warning: Cannot open com port"
                       "\r\nEnter a file handle.  Check your DOS manual if you are"
                       "\r\nnot certain what value to supply (generally 3)."
                       "\r\nHandle: "));
    // "x" is no number, so the question is put again; "3" is taken, and leaving CONNECT then
    // brings the prompt back.
    ASSERT_TRUE(session.send("x\r"));
    EXPECT_TRUE(session.expect("\r\nHandle: "));
    ASSERT_TRUE(session.send("3\r"));
    EXPECT_TRUE(leave_connect(session));
    exit_program(session);
}

}  // namespace
}  // namespace tarnel::test
