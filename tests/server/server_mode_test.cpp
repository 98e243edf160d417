// SERVER against a scripted client on the line: the served packet types, the error texts, the
// file requests and the transfers they start, malformed requests, and the ways out.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/settings.h"
#include "tests/support/case_name.h"
#include "tests/support/server_fixture.h"

namespace tarnel::test {
namespace {

// Runs SERVER inside the fake PC and plays its client from a list of steps, each taken when the
// server waits on COM1. The peer on the line records what the server sends, so tests compare
// packet types, data and raw bytes, and look at the fake drive for files. Requests alone go
// through serve(); tests in which the server sends files use a second peer that acknowledges every
// packet of the transfer. A script has to end with a request or a key that leaves server mode.
// Settings start afresh with each session, but the bytes recorded on the line stay until they are
// taken.
constexpr char entering[] = "server\r\r\nEntering server mode\r\n";
// Closes most scripts. Its acknowledgement is the last Y in the lists of received types, and it
// arrives only if the server was still serving.
const std::string finish = frame('G', 0, "F");

class ServerMode : public ServerTest {
  protected:
    // Runs SERVER (after the commands before it) with the client's packets sent one by one,
    // each once the server waits for the next request.
    std::string serve(std::vector<std::string> client, std::string_view commands = "") {
        std::vector<Step> steps;
        for (std::string& packet : client) {
            // Each step holds its own copy of the packet, so a step that is never reached does not
            // depend on the local vector.
            steps.push_back([this, packet] { peer.send_raw(packet); });
        }
        when_waiting(pc, pc.com1(), std::move(steps));
        // The earlier commands are put directly before "server", so each must bring its own
        // Return.
        return session(std::string(commands) + "server\r");
    }

    // What the server answered, packet by packet.
    std::vector<PeerPacket> answers() const { return peer.received(); }

    // Without a handler this peer only records; nothing is acknowledged unless a step sends it.
    ScriptedPeer peer{pc.com1(), nullptr};
};

// The receiving half of a client: every packet of a transfer acknowledged, the Send-Init
// with the default parameters.
void acknowledge_transfer(const PeerPacket& packet, ScriptedPeer& peer) {
    // Replies carry the number of the packet they answer. Types outside the list, such as the Y
    // for a finish or an E, get no reply, which keeps the peer from answering answers.
    if (packet.type == 'S') {
        peer.send('Y', packet.seq, default_parameters);
    } else if (std::string_view("FDZB").find(packet.type) != std::string_view::npos) {
        peer.send('Y', packet.seq);
    }
}

TEST_F(ServerMode, FinishAndLogoutAreAcknowledgedAndTheProgramGoesOn) {
    for (const char* letter : {"F", "L"}) {
        SCOPED_TRACE(letter);
        // Both rounds use one line, so the bytes of the first are taken off before the second is
        // compared.
        peer.line().take_sent();
        const std::string screen = serve({frame('G', 5, letter)});
        EXPECT_EQ(screen.substr(0, std::strlen(entering)), entering);
        EXPECT_EQ(screen.substr(std::strlen(entering)), main_prompt);
        // The acknowledgement carries the number of the request.
        EXPECT_EQ(peer.line().sent(), frame('Y', 5, ""));
        EXPECT_EQ(process.exit_requested, 0);
    }
}

struct AnswerCase {
    const char* what;
    std::string request;
    std::string answers;  // the types the server sends before it acknowledges the finish
    std::string error_text;
};

class ServedTypes : public ServerMode, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ServedTypes, EachRequestIsAnsweredAndTheServerGoesOnServing) {
    const AnswerCase& c = GetParam();
    serve({c.request, finish});
    // The added Y belongs to the finish request. For a case with no answers, such as a client's
    // error packet, it is the only packet expected.
    EXPECT_EQ(peer.types_received(), c.answers + "Y");
    if (!c.error_text.empty()) {
        ASSERT_FALSE(answers().empty());
        EXPECT_EQ(answers().front().data, c.error_text);
    }
}

// 0xC6 is 'F' with the top bit set and must not count as a finish. In the parameters the sixth
// character is the control prefix; 'A' and '_' are refused there because they are themselves
// images of control characters, Control-A and 0x1F. In the bad check, index 4 is the data after
// mark, length, number and type, so the frame says G with the check made for F. The length '~'
// claims 126 - 32 = 94 characters where three follow. A damaged packet is NAKed, but a line
// without a mark gets no answer.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServedTypes,
    testing::Values(
        AnswerCase{"directory", frame('G', 0, "D"), "E", "Tarnel-MS: Unknown generic command"},
        AnswerCase{"empty generic", frame('G', 0, ""), "E", "Tarnel-MS: Unknown generic command"},
        AnswerCase{"finish with its 8th bit", frame('G', 0, "\xC6"), "E",
                   "Tarnel-MS: Unknown generic command"},
        AnswerCase{"host command", frame('C', 0, "dir"), "E", "Tarnel-MS: Unknown server command"},
        AnswerCase{"stray ACK", frame('Y', 0, ""), "E", "Tarnel-MS: Unknown server command"},
        // What a sender interrupted on this side goes on retrying is NAKed, not refused.
        AnswerCase{"leftover data packet", frame('D', 3, "abc"), "N", ""},
        AnswerCase{"leftover end of file", frame('Z', 4, ""), "N", ""},
        AnswerCase{"leftover file header", frame('F', 1, "OLD.TXT"), "N", ""},
        AnswerCase{"leftover break", frame('B', 5, ""), "N", ""},
        AnswerCase{"client error", frame('E', 0, "Disk on fire"), "", ""},
        AnswerCase{"parameters", frame('I', 0, default_parameters), "Y", ""},
        AnswerCase{"parameters with a control image as prefix", frame('I', 0, "~- @-AY1~"), "E",
                   "Tarnel-MS: Unusable control prefix"},
        AnswerCase{"send-init with a control image as prefix", frame('S', 0, "~- @-_Y1~"), "E",
                   "Tarnel-MS: Unusable control prefix"},
        AnswerCase{"parameters of 8-bit garbage", frame('I', 0, "\xFF\x80\x81\xFE\x90\xA3"), "Y",
                   ""},
        AnswerCase{"no file named", frame('R', 0, ""), "E", "Tarnel-MS: File not found"},
        AnswerCase{"no such file", frame('R', 0, "NONE.TXT"), "E", "Tarnel-MS: File not found"},
        AnswerCase{"8-bit name", frame('R', 0, "\xC1\xE9.TXT"), "E", "Tarnel-MS: File not found"},
        AnswerCase{"prefix cut in half", frame('R', 0, "NONE#"), "E", "Tarnel-MS: File not found"},
        AnswerCase{"repeat cut in half", frame('R', 0, "NONE~"), "E", "Tarnel-MS: File not found"},
        AnswerCase{"drive not mapped", frame('R', 0, "Q:FOO.TXT"), "E",
                   "Tarnel-MS: Illegal file name"},
        AnswerCase{"drive that is no letter", frame('R', 0, "1:FOO.TXT"), "E",
                   "Tarnel-MS: Illegal file name"},
        AnswerCase{"bad check", frame('G', 0, "F").replace(4, 1, "G"), "N", ""},
        AnswerCase{"8-bit length", std::string("\x01\xFF G\r"), "N", ""},
        AnswerCase{"length beyond the line", std::string("\x01~ GF\r"), "N", ""},
        AnswerCase{"line longer than any packet", "\x01~ G" + std::string(150, 'x') + "\r", "N",
                   ""},
        AnswerCase{"line without a mark", std::string("garbage\r"), "", ""}),
    [](const testing::TestParamInfo<AnswerCase>& info) {
        // Test names may hold only letters, digits and underscores, while these descriptions have
        // spaces and hyphens.
        return tarnel::test::case_name(info.param.what);
    });

TEST_F(ServerMode, ErrorPacketsInARowLeaveTheServerServing) {
    // Twenty error packets bring neither an answer nor an end to server mode; the one Y is for the
    // finish.
    std::vector<std::string> client(20, frame('E', 0, "again"));
    client.push_back(finish);
    serve(client);
    EXPECT_EQ(peer.types_received(), "Y");
}

TEST_F(ServerMode, ControlCWhileWaitingLeavesServerMode) {
    when_waiting(pc, pc.com1(), {[this] { pc.type("\x03"); }});
    const std::string screen = session("server\r");
    EXPECT_EQ(screen, std::string(entering) + main_prompt);
    EXPECT_EQ(peer.line().sent(), "");
}

TEST_F(ServerMode, WithoutTimerOnlyReturnBringsANak) {
    // Hours pass on the clock without a time-out.
    when_waiting(pc, pc.com1(),
                 {[this] { pc.set_time(15, 0, 0, 0); }, [this] { pc.set_time(18, 0, 0, 0); },
                  [this] { pc.type("\r"); }, [this] { pc.type("\x03"); }});
    session("server\r");
    // Exactly one NAK: the two jumps of the clock, to 15:00 and to 18:00, added none, and neither
    // did the Control-C that ended the wait.
    EXPECT_EQ(peer.line().sent(), frame('N', 0, ""));
}

TEST_F(ServerMode, RemoteIsPutBackAsItWas) {
    for (const char* value : {"off", "on"}) {
        SCOPED_TRACE(value);
        // Each run begins with reset records, so the value seen after it is the one set here and
        // put back when server mode ended.
        serve({finish}, std::string("set remote ") + value + "\r");
        EXPECT_EQ(settings.remote, std::string(value) == "on" ? 1 : 0);
    }
}

TEST_F(ServerMode, RequestsAreReadWithTheOneCharacterChecksumWhateverIsSet) {
    // The eighth character of the parameters is the block check type, here 3, which matches the
    // server's own setting. The finish after it still has a one-character check and must be
    // understood.
    serve({frame('I', 0, "~- @-#Y3~"), finish}, "set block-check-type 3\r");
    const std::vector<PeerPacket> sent = answers();
    ASSERT_EQ(sent.size(), 2u);
    // The answer announces the agreed type and still travels with type 1.
    EXPECT_EQ(sent[0].data.substr(7, 1), "3");
    EXPECT_EQ(peer.line().sent().substr(0, frame('Y', 0, sent[0].data).size()),
              frame('Y', 0, sent[0].data));
}

// A client asks for no time-out and NUL as its end-of-line: the request after its "I" is
// answered so, and the next client, with every default, gets its answers as the server's own
// settings make them.
TEST_F(ServerMode, OneClientsParametersServeItsRequestAndNoOtherClient) {
    serve({frame('I', 0, "~  @ #Y1~"), frame('G', 0, "X"), frame('G', 0, "X"),
           frame('I', 0, default_parameters), finish});
    const auto ended_by_nul = [](std::string packet) {
        // The end-of-line is the last byte of a frame and lies outside the check, so it can be
        // replaced without computing a new one.
        packet.back() = '\0';
        return packet;
    };
    const std::string error = frame('E', 0, "Tarnel-MS: Unknown generic command");
    EXPECT_EQ(peer.line().sent(), ended_by_nul(frame('Y', 0, default_parameters)) +
                                      ended_by_nul(error) + error +
                                      frame('Y', 0, default_parameters) + frame('Y', 0, ""));
}

TEST_F(ServerMode, AShortSendInitLeavesTheMissingParametersAtTheirDefaults) {
    // Only MAXL: no repeat prefix and block check 1 whatever was set.
    serve({frame('S', 0, "~"), frame('B', 1, ""), finish}, "set block-check-type 3\r");
    const std::vector<PeerPacket> sent = answers();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 'Y');
    // The final space means no repeat prefix, and the 1 stands although the user had set type 3,
    // because the client named neither.
    EXPECT_EQ(sent[0].data, "~- @-#Y1 ");
    EXPECT_EQ(peer.types_received(), "YYY");
}

TEST_F(ServerMode, FilesAClientSendsAreStoredUnderTheNamesOfTheirHeaders) {
    serve({frame('S', 0, default_parameters), frame('F', 1, "new.txt"),
           frame('D', 2, encoded("line one\r\nline two\r\n")), frame('Z', 3, ""),
           frame('F', 4, "my file.text"), frame('D', 5, "x"), frame('Z', 6, ""), frame('B', 7, ""),
           finish});
    // Nine packets and nine acknowledgements: the Send-Init, three for each of the two files, the
    // break and the finish.
    EXPECT_EQ(peer.types_received(), "YYYYYYYYY");
    EXPECT_EQ(pc.read_file("NEW.TXT"), "line one\r\nline two\r\n");
    // The name is fitted to eight and three characters: the space becomes X and "text" loses its
    // last letter.
    EXPECT_EQ(pc.read_file("MYXFILE.TEX"), "x");
}

TEST_F(ServerMode, AHeaderCannotPutAFileOutsideTheDrive) {
    const std::filesystem::path outside = nested_drive().parent_path() / "evil.txt";
    serve({frame('S', 0, default_parameters), frame('F', 1, "../evil.txt"), frame('D', 2, "x"),
           frame('Z', 3, ""), frame('B', 4, ""), finish});
    EXPECT_FALSE(std::filesystem::exists(outside));
    ASSERT_FALSE(peer.received().empty());
    // The last answer is the acknowledgement of the finish, so the odd name did not end server
    // mode.
    EXPECT_EQ(peer.received().back().type, 'Y');
    for (const std::string& name : pc.files()) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
}

TEST_F(ServerMode, AnEarlierSendTargetNameDoesNotRenameServedFiles) {
    pc.write_file("FOO.TXT", "foo");
    // A SEND with a target name that no one answers, ended with Control-C.
    std::optional<ScriptedPeer> receiving;
    // The first step interrupts the SEND, which no one has answered, and "server" is then typed
    // within the same run, because a new run would reset the target name under test.
    when_waiting(
        pc, pc.com1(),
        {[this] { pc.type("\x03"); },
         [&] {
             // Created only now: an acknowledging peer present from the start would have completed
             // the SEND. The optional is captured by reference, so the later steps see the peer
             // placed in it here.
             receiving.emplace(pc.com1(), acknowledge_transfer);
             pc.type("server\r");
         },
         [&] { receiving->send('R', 0, "FOO.TXT"); }, [&] { receiving->send_raw(finish); }});
    session("send foo.txt other.txt\r");
    ASSERT_TRUE(receiving.has_value());
    const auto files = files_in(receiving->received());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].header, "FOO.TXT");
}

struct RequestCase {
    const char* what;
    std::string field;  // as the client sends it
    std::vector<std::string> files;
};

class FileRequests : public ServerMode, public testing::WithParamInterface<RequestCase> {};

TEST_P(FileRequests, TheFilesNamedAreSentOneAfterAnother) {
    const RequestCase& c = GetParam();
    for (const char* name : {"FOO.TXT", "BAR.TXT", "A#B.TXT", "AAA.TXT", "A~B.TXT", "NOTE.DOC"}) {
        pc.write_file(name, std::string("contents of ") + name);
    }
    // The peer acknowledges as packets arrive, so the server does not wait with an idle line until
    // the transfer is over, and the finish in the second step follows the last file.
    ScriptedPeer receiving(pc.com1(), acknowledge_transfer);
    when_waiting(pc, pc.com1(),
                 {[&] { receiving.send('R', 0, c.field); }, [&] { receiving.send_raw(finish); }});
    session("server\r");
    std::vector<std::string> names;
    for (const SentFile& file : files_in(receiving.received())) {
        names.push_back(file.header);
        EXPECT_EQ(file.data, "contents of " + file.header);
    }
    // Compares the order as well as the names, so an extra, missing or repeated file fails.
    EXPECT_EQ(names, c.files);
}

// The wildcard results are in byte order: '#' is 35, 'A' 65 and '~' 126, so A#B comes before AAA
// and A~B after it. In "~#A" the tilde is the repeat prefix and '#' the count, 35 - 32 = 3, which
// gives AAA. The doubled '#' and the "#~" stand for the prefixes themselves.
INSTANTIATE_TEST_SUITE_P(
    Names, FileRequests,
    testing::Values(
        RequestCase{"one", "FOO.TXT", {"FOO.TXT"}},
        RequestCase{"lower case", "foo.txt", {"FOO.TXT"}},
        RequestCase{"leading separator", " ;FOO.TXT", {"FOO.TXT"}},
        RequestCase{"current drive named", "A:FOO.TXT", {"FOO.TXT"}},
        RequestCase{"wildcard", "*.TXT", {"A#B.TXT", "AAA.TXT", "A~B.TXT", "BAR.TXT", "FOO.TXT"}},
        RequestCase{"encoded control prefix", "A##B.TXT", {"A#B.TXT"}},
        RequestCase{"encoded repeat prefix", "A#~B.TXT", {"A~B.TXT"}},
        RequestCase{"encoded run", "~#A.TXT", {"AAA.TXT"}}),
    [](const testing::TestParamInfo<RequestCase>& info) {
        return tarnel::test::case_name(info.param.what);
    });

TEST_F(ServerMode, ARequestNamesNothingOutsideTheCurrentDirectoryOfADrive) {
    const std::filesystem::path drive = nested_drive();
    std::filesystem::create_directory(drive / "SUB");
    // INNER.TXT and OUTER.TXT really exist, so a refusal below is not due to a missing file. The
    // temporary stream closes at the end of its statement, before the server runs.
    std::ofstream(drive / "SUB" / "INNER.TXT") << "inner";
    std::ofstream(drive.parent_path() / "OUTER.TXT") << "outer";
    // Parent directories, subdirectories with either slash, an absolute path, another drive and
    // device names all get the same error as a file that does not exist.
    for (const char* field :
         {"..\\OUTER.TXT", "../OUTER.TXT", "SUB\\INNER.TXT", "SUB/INNER.TXT", "/etc/passwd",
          "A:\\SUB\\INNER.TXT", "Z:COMMAND.COM", "CON", "COM1", "PRN.TXT", "NUL"}) {
        SCOPED_TRACE(field);
        peer.line().take_sent();
        serve({frame('R', 0, field), finish});
        const std::vector<PeerPacket> sent = packets_in(peer.line().sent());
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].type, 'E');
        EXPECT_EQ(sent[0].data, "Tarnel-MS: File not found");
    }
}

TEST_F(ServerMode, ServedFilesOfferTheBlockCheckTheUserSet) {
    pc.write_file("FOO.TXT", "foo");
    ScriptedPeer receiving(pc.com1(), [](const PeerPacket& packet, ScriptedPeer& peer) {
        if (packet.type == 'S') {
            peer.send('Y', packet.seq, "~- @-#Y3~");
            // The reply to the Send-Init still has the one-character check; the peer changes to
            // three only after it, and the later acknowledgements carry three as well.
            peer.set_check_length(3);
        } else if (packet.type != 'N' && packet.type != 'E') {
            peer.send('Y', packet.seq, "", 3);
        }
    });
    when_waiting(pc, pc.com1(),
                 {[&] { receiving.send('R', 0, "FOO.TXT"); }, [&] { receiving.send_raw(finish); }});
    session("set block-check-type 3\rserver\r");
    ASSERT_GE(receiving.received().size(), 1u);
    EXPECT_EQ(receiving.received()[0].type, 'S');
    // The server's own Send-Init already offers type 3, before the client has named any.
    EXPECT_EQ(receiving.received()[0].data.substr(7, 1), "3");
    EXPECT_EQ(receiving.types_received(), "SFDZBY");
    const auto files = files_in(receiving.received());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].data, "foo");
}

}  // namespace
}  // namespace tarnel::test
