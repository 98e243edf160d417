// Two real programs on the two ends of a pseudo-terminal line, each under a console of its own:
// one in SERVER, the other its client with GET, SEND, REMOTE, FINISH, LOGOUT and BYE.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

// Starts the generic program twice, joins the two through a pseudo-terminal, and checks transfers
// by comparing files on the real disk. The first program creates the line and prints its name,
// which the second receives as its COM1, so the start order is fixed. A test puts files into the
// two directories, brings one side into server mode, types commands at the other and waits for
// text and prompt. Most tests close with finish(), which brings the serving side back to its
// prompt, where TearDown can end it.
constexpr char prompt[] = "Tarnel-MS>";

// Every byte value, runs long and short, and lines: what the coding must bring over whole.
std::string mixed_contents(int lines) {
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text += static_cast<char>(i);
    }
    // The tilde is the repeat prefix and '#' the control prefix, so these runs consist of
    // characters that need quoting themselves. A run of 300 is longer than one printable count
    // character can express, and "aa" is the shortest possible run.
    text += std::string(300, '~') + std::string(3, '#') + "aa";
    for (int i = 0; i < lines; ++i) {
        text += "line " + std::to_string(i) + " of the file\r\n";
    }
    return text;
}

class TwoPrograms : public ProgramSessions {
  protected:
    void SetUp() override {
        server_ = &start_program("mstarnel-generic", {"--com1", "pty"}, server_dir_);
        const std::optional<std::string> line = server_->expect_line("COM1 is ");
        // The name is dereferenced on the next line. A fatal failure in SetUp skips the test body
        // but still runs TearDown, with client_ still null at this point.
        ASSERT_TRUE(line.has_value()) << server_->output();
        client_ = &start_program("mstarnel-generic", {"--com1", *line}, client_dir_);
        ASSERT_TRUE(server().expect(prompt));
        ASSERT_TRUE(client().expect(prompt));
    }

    // A program that BYE has ended is left as it is.
    void TearDown() override {
        for (PtySession* session : {client_, server_}) {
            // The null test covers a SetUp that stopped early. A wait of zero milliseconds only
            // asks whether the program has already ended.
            if (session != nullptr && !session->wait_exit(std::chrono::milliseconds(0))) {
                exit_after_any_outcome(*session);
            }
        }
    }

    // Takes the session as a parameter because either program can serve. Waiting for the message
    // keeps the other side from sending its request before server mode has begun.
    void start_server(PtySession& session) {
        ASSERT_TRUE(session.send("server\r"));
        ASSERT_TRUE(session.expect("Entering server mode\r\n"));
    }

    // A command typed at the client, then the prompt after what it shows.
    void client_command(const std::string& line, const std::string& shown) {
        ASSERT_TRUE(command(client(), line, shown));
    }

    // At the client only the echo of the word is awaited; the server's returning prompt is the
    // sign that it has left server mode.
    void finish() {
        client_command("finish", "finish");
        ASSERT_TRUE(server().expect(prompt));
    }

    PtySession& server() { return *server_; }
    PtySession& client() { return *client_; }

    // With a directory for each side, a file found at the receiver can only have come over the
    // line, even under the same name.
    const fs::path server_dir_ = new_directory();
    const fs::path client_dir_ = new_directory();

  private:
    PtySession* server_ = nullptr;
    PtySession* client_ = nullptr;
};

TEST_F(TwoPrograms, GetOfOneFile) {
    const std::string contents = mixed_contents(200);
    write_file(server_dir_ / "FOO.TXT", contents);
    start_server(server());
    client_command("get foo.txt", "Completed");
    EXPECT_EQ(read_file(client_dir_ / "FOO.TXT"), contents);
    finish();
}

TEST_F(TwoPrograms, BothWaysWithTheCrcBothSidesSet) {
    const std::string contents = mixed_contents(100);
    write_file(server_dir_ / "DOWN.TXT", contents);
    write_file(client_dir_ / "UP.TXT", contents);
    for (PtySession* session : {&server(), &client()}) {
        // This has to happen before start_server(), since a program in server mode no longer reads
        // commands from its prompt.
        ASSERT_TRUE(command(*session, "set block-check-type 3"));
    }
    start_server(server());
    client_command("get down.txt", "Completed");
    client_command("send up.txt", "Completed");
    EXPECT_EQ(read_file(client_dir_ / "DOWN.TXT"), contents);
    EXPECT_EQ(read_file(server_dir_ / "UP.TXT"), contents);
    finish();
}

TEST_F(TwoPrograms, GetOfAWildcardGroup) {
    write_file(server_dir_ / "ONE.TXT", mixed_contents(3));
    write_file(server_dir_ / "TWO.TXT", "two\r\n");
    write_file(server_dir_ / "EMPTY.TXT", "");
    // Does not match *.txt, so it shows that the group is filtered and not sent whole.
    write_file(server_dir_ / "OTHER.DOC", "not asked for");
    start_server(server());
    client_command("get *.txt", "Completed");
    EXPECT_EQ(read_file(client_dir_ / "ONE.TXT"), mixed_contents(3));
    EXPECT_EQ(read_file(client_dir_ / "TWO.TXT"), "two\r\n");
    EXPECT_EQ(read_file(client_dir_ / "EMPTY.TXT"), "");
    EXPECT_FALSE(fs::exists(client_dir_ / "OTHER.DOC"));
    finish();
}

TEST_F(TwoPrograms, GetWithoutANameAsksTwoQuestionsAndStoresUnderTheLocalName) {
    write_file(server_dir_ / "REPORT.TXT", "the report\r\n");
    start_server(server());
    ASSERT_TRUE(client().send("get\r"));
    ASSERT_TRUE(client().expect(" Remote Source File: "));
    ASSERT_TRUE(client().send("report.txt\r"));
    ASSERT_TRUE(client().expect(" Local Destination File: "));
    // The name answers the second question, and its Return starts the transfer.
    client_command("copy.txt", "Completed");
    EXPECT_EQ(read_file(client_dir_ / "COPY.TXT"), "the report\r\n");
    EXPECT_FALSE(fs::exists(client_dir_ / "REPORT.TXT"));
    finish();
}

TEST_F(TwoPrograms, GetOfAMissingFileShowsTheServersError) {
    start_server(server());
    client_command("get none.txt", "Tarnel-MS: File not found");
    finish();
}

TEST_F(TwoPrograms, SendToAServer) {
    write_file(client_dir_ / "A.TXT", mixed_contents(50));
    write_file(client_dir_ / "B.TXT", "bee\r\n");
    start_server(server());
    client_command("send *.txt", "Completed");
    EXPECT_EQ(read_file(server_dir_ / "A.TXT"), mixed_contents(50));
    EXPECT_EQ(read_file(server_dir_ / "B.TXT"), "bee\r\n");
    finish();
}

TEST_F(TwoPrograms, RemoteCommandsOurServerDoesNotServe) {
    start_server(server());
    client_command("remote directory", "\r\nTarnel-MS: Unknown generic command");
    client_command("remote host ls -l", "\r\nTarnel-MS: Unknown server command");
    ASSERT_TRUE(client().send("remote cwd /tmp\r"));
    ASSERT_TRUE(client().expect(" Password: "));
    // This is the password, typed like a command line; the check after it covers everything the
    // client has shown since it started.
    client_command("hidden", "\r\nTarnel-MS: Unknown generic command");
    EXPECT_EQ(client().output().find("hidden"), std::string::npos);
    finish();
}

TEST_F(TwoPrograms, LogoutEndsServerModeAndTheServerGoesOn) {
    start_server(server());
    client_command("logout", "logout");
    ASSERT_TRUE(server().expect(prompt));
    // The server is a program at its prompt again, remote mode off as before: its own
    // transfer draws the status screen.
    write_file(server_dir_ / "BACK.TXT", "back\r\n");
    // The roles change here: the former client serves and the former server sends BACK.TXT to it,
    // then ends that server mode with its own finish.
    start_server(client());
    ASSERT_TRUE(server().send("send back.txt\r"));
    ASSERT_TRUE(server().expect("Sending: In progress"));
    ASSERT_TRUE(server().expect("Completed"));
    ASSERT_TRUE(server().expect(prompt));
    EXPECT_EQ(read_file(client_dir_ / "BACK.TXT"), "back\r\n");
    ASSERT_TRUE(server().send("finish\r"));
    ASSERT_TRUE(server().expect(prompt));
    ASSERT_TRUE(client().expect(prompt));
}

TEST_F(TwoPrograms, ControlCLeavesServerMode) {
    start_server(server());
    ASSERT_TRUE(server().send("\x03"));
    ASSERT_TRUE(server().expect(prompt));
}

TEST_F(TwoPrograms, ByeEndsTheClientOnceTheServerAcknowledged) {
    start_server(server());
    ASSERT_TRUE(client().send("bye\r"));
    EXPECT_EQ(client().wait_exit(), ExitStatus::exited_with(0));
    EXPECT_TRUE(client().terminal_restored());
    ASSERT_TRUE(server().expect(prompt));
}

// The line holds five Returns and command() adds the closing one, as it does for the other
// commands: the first enters BYE and the remaining five end the waits.
TEST_F(TwoPrograms, ByeWithoutAnAcknowledgementLeavesTheClientRunning) {
    // No server answers: five Returns end the five waits.
    client_command("bye\r\r\r\r\r", "\r\n?Unable to tell host to logout");
    EXPECT_FALSE(client().wait_exit(std::chrono::milliseconds(0)).has_value());
}

}  // namespace
}  // namespace tarnel::test
