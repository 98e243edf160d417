// REMOTE against a scripted server: the data fields built from the command line, the password
// of CWD, and the four kinds of answer.

#include "core/settings.h"
#include "tests/server/fake_server.h"
#include "tests/support/server_fixture.h"

namespace tarnel::test {
namespace {

using namespace std::string_literals;

// Types REMOTE command lines into the whole program and checks both the request that reaches the
// line and the text that the screen shows. A FakeServer on COM1 records the requests and replies
// from answers; follow_up holds the packets that continue an answer which opens a transfer. The
// constructor sets an empty acknowledgement, so a test that looks only at the request needs no
// script, while one that looks at the reply sets answers before session() runs the program. Two
// parameterised suites share this fixture, one for data fields and one for password editing.
class RemoteCommand : public ServerTest {
  protected:
    RemoteCommand() { server.answers = {frame('Y', 0, "")}; }

    // The data field of the one request sent, decoded.
    std::string request_field() {
        // Exactly one request is expected, so a resend fails here. With none recorded the function
        // returns an empty string instead of indexing an empty vector.
        EXPECT_EQ(server.requests.size(), 1u);
        return server.requests.empty() ? "" : decoded(server.requests[0].data);
    }

    FakeServer server{pc.com1()};
};

struct FieldCase {
    const char* what;
    std::string keys;
    char type;
    // A generic command is a letter, then each argument behind a character that is 32 plus its
    // length: "/usr" gives 36, '$', and "secret" gives 38, '&', hence C$/usr&secret. A host
    // command is sent as plain text without lengths.
    std::string field;
};

class DataFields : public RemoteCommand, public testing::WithParamInterface<FieldCase> {};

TEST_P(DataFields, AreBuiltFromTheCommandLine) {
    const FieldCase& c = GetParam();
    const std::string screen = session(c.keys);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].type, c.type);
    EXPECT_EQ(request_field(), c.field);
    EXPECT_EQ(screen.find("?Not confirmed"), std::string::npos);
}

// The length of *.c gives 35, '#', which is also the control prefix, so the comparison only works
// on the decoded field. CWD with a directory needs a second Return for the password, and an empty
// password adds no argument.
INSTANTIATE_TEST_SUITE_P(
    Commands, DataFields,
    testing::Values(FieldCase{"directory_alone", "remote directory\r", 'G', "D"},
                    FieldCase{"delete_seven", "remote delete ABCDEFG\r", 'G', "E'ABCDEFG"},
                    FieldCase{"help", "remote help\r", 'G', "H"},
                    FieldCase{"space_of_a_drive", "remote space a:\r", 'G', "U\"a:"},
                    FieldCase{"type", "remote type x.txt\r", 'G', "T%x.txt"},
                    FieldCase{"host_alone", "remote host\r", 'C', ""},
                    FieldCase{"host_command", "remote host ls -l #1\r", 'C', "ls -l #1"},
                    FieldCase{"cwd_alone_asks_no_password", "remote cwd\r", 'G', "C"},
                    FieldCase{"cwd_empty_password", "remote cwd /usr\r\r", 'G', "C$/usr"},
                    FieldCase{"cwd_with_password", "remote cwd /usr\rsecret\r", 'G',
                              "C$/usr&secret"},
                    FieldCase{"abbreviated", "rem dir *.c\r", 'G', "D#*.c"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.what; });

TEST_F(RemoteCommand, HelpListsTheCommands) {
    // Control-C closes the keys instead of Return: the list has to appear on the question mark
    // itself, with the command unfinished.
    const std::string screen = session("remote ?\x03");
    EXPECT_NE(screen.find("\r\nCWD connect to a directory\r\nDELETE a file\r\nDIRECTORY listing"
                          "\r\nHELP\r\nHOST command\r\nSPACE in a directory\r\nTYPE a file"),
              std::string::npos);
}

struct PasswordCase {
    const char* what;
    std::string keys;
    std::string password;
};

class PasswordKeys : public RemoteCommand, public testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordKeys, EditThePasswordUnseen) {
    const PasswordCase& c = GetParam();
    const std::string screen = session("remote cwd dir\r" + c.keys);
    const std::string field = request_field();
    // The substr(5) below throws on a shorter field, so the length is settled first.
    ASSERT_GE(field.size(), 5u);
    EXPECT_EQ(field.substr(0, 5), "C#dir");
    if (c.password.empty()) {
        EXPECT_EQ(field.size(), 5u);
    } else {
        // For pqr the expected tail is 32 + 3 = 35, '#', and then the letters: "#pqr".
        EXPECT_EQ(field.substr(5),
                  std::string(1, static_cast<char>(32 + c.password.size())) + c.password);
    }
    constexpr std::string_view asked = "\n\r Password: ";
    const size_t at = screen.find(asked);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + asked.size();
    // The echoed command and the main prompt hold letters of their own, so only the stretch
    // between the password prompt and the last main prompt is searched.
    const std::string after = screen.substr(from, screen.rfind(main_prompt) - from);
    for (char key : c.keys) {
        if (std::isalpha(static_cast<unsigned char>(key))) {
            EXPECT_EQ(after.find(key), std::string::npos) << "shown: " << key;
        }
    }
}

// Control-U writes the password prompt again inside the searched stretch, so its case has to use
// letters that the prompt lacks, as x, y, z, p and q are. Extended keys are a zero byte and a scan
// code; the s suffix keeps the strings from ending at that zero.
INSTANTIATE_TEST_SUITE_P(
    Keys, PasswordKeys,
    testing::Values(PasswordCase{"plain", "pqr\r", "pqr"},
                    PasswordCase{"backspace", "pqx\bz\r", "pqz"},
                    PasswordCase{"delete", "pqx\x7f\r", "pq"},
                    PasswordCase{"backspace_on_nothing", "\bpq\r", "pq"},
                    PasswordCase{"control_u", "xyz\x15pq\r", "pq"},
                    PasswordCase{"delete_key", "pqx\0\x53\r"s, "pq"},
                    PasswordCase{"left_arrow", "pqx\0\x4b\r"s, "pq"},
                    PasswordCase{"other_extended_key", "pq\0\x48z\r"s, "pqz"},
                    PasswordCase{"control_characters_kept", "p\x01q\r", "p\x01q"},
                    PasswordCase{"all_taken_back", "pq\b\b\r", ""}),
    [](const testing::TestParamInfo<PasswordCase>& info) { return info.param.what; });

TEST_F(RemoteCommand, BackspaceOnAnEmptyPasswordClearsTheLineAndRings) {
    const std::string screen = session("remote cwd dir\r\bp\r");
    // Unlike after Control-U, the prompt is not written again before the ^U, and a bell follows
    // the cleared line.
    EXPECT_NE(screen.find("\n\r Password: ^U\r\n\x07"), std::string::npos);
}

TEST_F(RemoteCommand, ControlUShowsThePromptAgain) {
    const std::string screen = session("remote cwd dir\rxy\x15p\r");
    EXPECT_NE(screen.find("\n\r Password: \r Password: ^U\r\n"), std::string::npos);
}

TEST_F(RemoteCommand, ThePasswordNeverReachesTheScreenEvenWithDebugOn) {
    const std::string screen = session("set debug on\rremote cwd dir\rsecret\r");
    EXPECT_EQ(screen.find("secret"), std::string::npos);
    // Proves that debug output was on; without it the missing password would show nothing.
    EXPECT_NE(screen.find("Spack:"), std::string::npos);
    EXPECT_EQ(request_field(), "C#dir&secret");
}

TEST_F(RemoteCommand, ControlCAtThePasswordSendsNothing) {
    const std::string screen = session("remote cwd dir\rsec\x03");
    // Not even the parameter exchange that comes before a request has gone out.
    EXPECT_TRUE(pc.com1().sent().empty());
    EXPECT_EQ(screen.find("?Not confirmed"), std::string::npos);
}

TEST_F(RemoteCommand, AShortAnswerIsWrittenOnANewLine) {
    server.answers = {frame('Y', 0, encoded("Free: $12 #3"))};
    EXPECT_EQ(session("remote space\r"), "remote space\r\r\nFree: $12 #3"s + main_prompt);
}

TEST_F(RemoteCommand, ATextStreamIsShownByTheReceiveMachine) {
    server.answers = {frame('X', 0, encoded("Directory of A:"))};
    server.follow_up = {frame('D', 1, encoded("FOO.TXT  12\r\nBAR.TXT  $3\r\n")), frame('Z', 2, ""),
                        frame('B', 3, "")};
    const std::string screen = session("remote directory\r");
    EXPECT_EQ(screen,
              "remote directory\r\r\n\r\nDirectory of A:\r\nFOO.TXT  12\r\nBAR.TXT  $3\r\n"s +
                  main_prompt);
    EXPECT_EQ(server.peer.types_received(), "IGYYYY");
    EXPECT_EQ(settings.to_screen, 0);
}

TEST_F(RemoteCommand, FilesAsTheAnswerAreShownOnTheScreen) {
    server.answers = {frame('S', 0, default_parameters)};
    server.follow_up = {frame('F', 1, "HELP.TXT"), frame('D', 2, encoded("Commands:\r\n")),
                        frame('Z', 3, ""), frame('B', 4, "")};
    const std::string screen = session("remote help\r");
    EXPECT_EQ(screen, "remote help\r\r\n\r\nHELP.TXT\r\nCommands:\r\n"s + main_prompt);
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(RemoteCommand, TheServersErrorIsShownAsItArrived) {
    // Error text is not decoded: "#D" stays two characters, where an acknowledgement's data would
    // turn it into Control-D.
    server.answers = {frame('E', 0, "Tarnel-MS: Unknown generic command #D")};
    EXPECT_EQ(session("remote directory\r"),
              "remote directory\r\r\nTarnel-MS: Unknown generic command #D"s + main_prompt);
}

// A title, a clear screen, a bell, a CSI: nothing of an answer works the user's terminal, in
// any kind of answer. Line ends, tabs and backspaces keep their work.
TEST_F(RemoteCommand, ControlCharactersOfAnAnswerAreShownAsTheirImages) {
    // The literal is split after \x9b because the hex escape would otherwise take in the 1 as
    // another digit. That byte is 0x80 + 0x1b, so its image is M- followed by Escape's ^[.
    const std::string hostile =
        "\x1b]0;owned\x07\x1b[2J\x9b"
        "1m\tok\b!\r\n";
    const std::string shown = "^[]0;owned^G^[[2JM-^[1m\tok\b!\r\n";
    server.answers = {frame('Y', 0, encoded(hostile))};
    EXPECT_EQ(session("remote space\r"), "remote space\r\r\n" + shown + main_prompt);

    server.requests.clear();
    server.answers = {frame('E', 0, "\x1b[2Jgone")};
    EXPECT_EQ(session("remote space\r"), "remote space\r\r\n^[[2Jgone"s + main_prompt);

    server.requests.clear();
    server.answers = {frame('X', 0, encoded("\x1b]0;x\x07"))};
    server.follow_up = {frame('D', 1, encoded(hostile)), frame('Z', 2, ""), frame('B', 3, "")};
    EXPECT_EQ(session("remote directory\r"),
              "remote directory\r\r\n\r\n^[]0;x^G\r\n" + shown + main_prompt);
}

TEST_F(RemoteCommand, AServerThatRefusesTheParameterExchangeStillGetsTheRequest) {
    server.refuses_parameters = true;
    server.answers = {frame('Y', 0, encoded("done"))};
    EXPECT_EQ(session("remote host ls\r"), "remote host ls\r\r\ndone"s + main_prompt);
    EXPECT_EQ(request_field(), "ls");
}

TEST_F(RemoteCommand, OtherAnswersBringTheRequestAgainFiveTimesAtMost) {
    // Ten refusals are ready, twice as many as are used, so the stop at five is the client's limit
    // and not the end of the script.
    server.answers = std::vector<std::string>(10, frame('N', 0, ""));
    EXPECT_EQ(session("remote help\r"),
              "remote help\r\r\n?Unable to tell host to execute command"s + main_prompt);
    EXPECT_EQ(server.requests.size(), 5u);
}

TEST_F(RemoteCommand, NoAnswerToTheParameterExchangeGivesUp) {
    // Each Return ends one wait for an answer, so sixteen of them match the sixteen packets
    // counted at the end.
    std::vector<Step> returns(16, [this] { pc.type("\r"); });
    when_waiting(pc, pc.com1(), std::move(returns));
    // Nothing answers the "I" at all: the server no longer reads the line.
    pc.com1().on_write(nullptr);
    EXPECT_EQ(session("remote help\r"),
              "remote help\r\r\n?Unable to tell host to execute command"s + main_prompt);
    EXPECT_EQ(packets_in(pc.com1().sent()).size(), 16u);
}

TEST_F(RemoteCommand, ControlCEndsTheRequestWithoutAMessage) {
    pc.com1().on_write(nullptr);
    when_waiting(pc, pc.com1(), {[this] { pc.type("\x03"); }});
    EXPECT_EQ(session("remote help\r"), "remote help\r"s + main_prompt);
}

}  // namespace
}  // namespace tarnel::test
