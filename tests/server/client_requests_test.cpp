// GET, FINISH, LOGOUT and BYE against a scripted server: the request packets, the answers they
// take, the retries and the messages.

#include "core/settings.h"
#include "tests/server/fake_server.h"
#include "tests/support/server_fixture.h"
#include "transfer/transfer_counters.h"

namespace tarnel::test {
namespace {

using namespace std::string_literals;

// Puts a scripted server on COM1 for the whole test. The server picks its answer by the number of
// requests it has recorded, so a test that runs several commands clears requests before it sets
// new answers; otherwise the new list would be read from its middle or not at all.
class ClientRequests : public ServerTest {
  protected:
    // Presses Return for each of count waits, so that a silent server makes the program retry.
    void press_return(int count) {
        std::vector<Step> steps(count, [this] { pc.type("\r"); });
        when_waiting(pc, pc.com1(), std::move(steps));
    }

    FakeServer server{pc.com1()};
};

// The server's answer to a GET that succeeds: it opens the transfer, and the program's
// acknowledgement of it releases the first packet of follow_up.
const std::string send_init = frame('S', 0, default_parameters);

// ---- FINISH, LOGOUT, BYE ----

TEST_F(ClientRequests, FinishAndLogoutSendOneGenericLetterWithTheOneCharacterChecksum) {
    for (const auto& [command, letter] : {std::pair{"finish", "F"}, std::pair{"logout", "L"}}) {
        SCOPED_TRACE(command);
        // Empties the record of the line, so that the comparison below sees the packets of this
        // command alone.
        pc.com1().take_sent();
        server.requests.clear();
        server.answers = {frame('Y', 0, "")};
        const std::string screen = session(command + "\r"s);
        // Everything sent is compared, so a parameter exchange before the request or a second
        // packet would fail here.
        EXPECT_EQ(pc.com1().sent(), frame('G', 0, letter));
        EXPECT_EQ(screen, command + "\r"s + main_prompt);
    }
}

// The refusal has to come first: it leaves the program running, so a second bye can be given.
// After the acknowledged one no prompt follows.
TEST_F(ClientRequests, ByeEndsTheProgramOnlyWhenTheServerAcknowledged) {
    server.answers = {frame('E', 0, "Not now")};
    std::string screen = session("bye\r");
    EXPECT_EQ(screen, "bye\r\r\nNot now"s + main_prompt);
    EXPECT_EQ(process.exit_requested, 0);

    server.requests.clear();
    server.answers = {frame('Y', 0, "")};
    screen = session("bye\r");
    EXPECT_EQ(screen, "bye\r");
    EXPECT_EQ(process.exit_requested, 1);
}

TEST_F(ClientRequests, ErrorTextsAreShownAsTheyArrived) {
    // "#" is the control prefix: a decoded text would lose it.
    server.answers = {frame('E', 0, "Disk #2 is $full")};
    EXPECT_EQ(session("logout\r"), "logout\r\r\nDisk #2 is $full"s + main_prompt);
}

// The server's last error of a GET that failed arrives after the FINISH: it is shown, and the
// request goes again within its tries.
TEST_F(ClientRequests, ALateErrorOfTheExchangeBeforeBringsTheRequestAgain) {
    // The error carries number 3 while the request goes out as 0. An error numbered 0 ends the
    // command at once, as in the BYE test above.
    const std::string late_error = frame('E', 3, "Tarnel-MS: Too many retries");
    server.answers = {late_error, frame('Y', 0, "")};
    EXPECT_EQ(session("bye\r"), "bye\r\r\nTarnel-MS: Too many retries"s);
    EXPECT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(process.exit_requested, 1);

    server.requests.clear();
    // Five late errors use up all five tries, so the command ends with its own message after the
    // last of them.
    server.answers = std::vector<std::string>(5, late_error);
    EXPECT_TRUE(session("finish\r")
                    .ends_with("\r\n?Unable to tell host that session is finished"s + main_prompt));
    EXPECT_EQ(server.requests.size(), 5u);
}

// Neither a NAK nor a packet of another type ends the command: the third request is the one
// acknowledged.
TEST_F(ClientRequests, OtherAnswersBringTheRequestAgain) {
    server.answers = {frame('N', 0, ""), frame('D', 0, "x"), frame('Y', 0, "")};
    EXPECT_EQ(session("finish\r"), "finish\r"s + main_prompt);
    EXPECT_EQ(server.requests.size(), 3u);
}

// The server has no answers here and stays silent, so each of the five waits ends by a Return.
TEST_F(ClientRequests, FiveRequestsWithoutAnAnswerGiveUp) {
    for (const auto& [command, message] :
         {std::pair{"finish", "?Unable to tell host that session is finished"},
          std::pair{"logout", "?Unable to tell host to logout"},
          std::pair{"bye", "?Unable to tell host to logout"}}) {
        SCOPED_TRACE(command);
        server.requests.clear();
        press_return(5);
        EXPECT_EQ(session(command + "\r"s), command + "\r\r\n"s + message + main_prompt);
        EXPECT_EQ(server.requests.size(), 5u);
        EXPECT_EQ(process.exit_requested, 0);
    }
}

TEST_F(ClientRequests, ControlCEndsARequestWithoutAMessage) {
    when_waiting(pc, pc.com1(), {[this] { pc.type("\x03"); }});
    EXPECT_EQ(session("finish\r"), "finish\r"s + main_prompt);
    // One request shows that Control-C ended the command and did not count as a retry.
    EXPECT_EQ(server.requests.size(), 1u);
}

// The expected frame has the one-character check, although type 3 was set just before in the same
// session.
TEST_F(ClientRequests, GenericRequestsGoWithTypeOneWhateverIsSet) {
    server.answers = {frame('Y', 0, "")};
    session("set block-check-type 3\rfinish\r");
    EXPECT_EQ(pc.com1().sent(), frame('G', 0, "F"));
}

// ---- GET ----

TEST_F(ClientRequests, GetExchangesParametersThenReceivesWhatTheServerSends) {
    server.answers = {send_init};
    server.follow_up = file_packets({{"FOO.TXT", "hello\r\nworld\r\n"}});
    const std::string screen = session("get foo.txt\r");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].type, 'R');
    EXPECT_EQ(server.requests[0].data, "foo.txt");
    // The "I" and the "R" are followed by five acknowledgements: for the Send-Init, the file
    // header, the one data packet, the end of file and the end of the transfer. The server does
    // not count the "I" among its requests.
    EXPECT_EQ(server.peer.types_received(), "IRYYYYY");
    EXPECT_EQ(pc.read_file("FOO.TXT"), "hello\r\nworld\r\n");
    EXPECT_NE(screen.find("foo.txt"), std::string::npos);
    EXPECT_NE(screen.find("Completed"), std::string::npos);
}

TEST_F(ClientRequests, GetOfAWildcardGroupStoresEveryFile) {
    server.answers = {send_init};
    server.follow_up = file_packets({{"ONE.TXT", "1"}, {"TWO.TXT", "2"}, {"EMPTY.TXT", ""}});
    session("get *.txt\r");
    EXPECT_EQ(server.requests[0].data, "*.txt");
    EXPECT_EQ(pc.read_file("ONE.TXT"), "1");
    EXPECT_EQ(pc.read_file("TWO.TXT"), "2");
    // An empty text, not nullopt, shows that the file was created although no data came for it.
    EXPECT_EQ(pc.read_file("EMPTY.TXT"), "");
}

// Both "#" and "~" travel with a "#" before them, so a#b~c.txt becomes a##b#~c.txt. The error
// answer ends the GET after this one request.
TEST_F(ClientRequests, GetSendsTheSpecificationEncoded) {
    server.answers = {frame('E', 0, "Tarnel-MS: File not found")};
    session("get a#b~c.txt\r");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].data, "a##b#~c.txt");
}

TEST_F(ClientRequests, GetWithoutANameAsksForBothNames) {
    server.answers = {send_init};
    server.follow_up = file_packets({{"REMOTE.TXT", "data"}});
    // An empty line brings the question again.
    const std::string screen = session("get\r\rremote.txt\rlocal.txt\r");
    EXPECT_EQ(count_of(screen, "\r\n Remote Source File: "), 2);
    EXPECT_EQ(count_of(screen, "\r\n Local Destination File: "), 1);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].data, "remote.txt");
    EXPECT_EQ(pc.read_file("LOCAL.TXT"), "data");
    // The file is stored under the local name alone, although the server's header says REMOTE.TXT.
    EXPECT_EQ(pc.read_file("REMOTE.TXT"), std::nullopt);
}

// The question mark brings its help without a Return. Control-C then leaves the question before
// anything, even the "I", has gone out on the line.
TEST_F(ClientRequests, TheQuestionsOfGetTakeHelp) {
    const std::string screen = session("get\r?\x03");
    EXPECT_NE(screen.find(" Remote Source File: ? Name of file on remote system "),
              std::string::npos);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(pc.com1().sent().empty());
}

// The first keys stop at the remote name, the second at the local one. Nothing is sent in either
// case, so both answers are needed before the exchange begins.
TEST_F(ClientRequests, ControlCAtAQuestionEndsGet) {
    for (const char* keys : {"get\r\x03", "get\rremote.txt\r\x03"}) {
        SCOPED_TRACE(keys);
        const std::string screen = session(keys);
        EXPECT_EQ(screen.find("?Not confirmed"), std::string::npos);
        EXPECT_TRUE(pc.com1().sent().empty());
    }
}

TEST_F(ClientRequests, AServerThatRefusesTheParameterExchangeStillGetsTheRequest) {
    server.refuses_parameters = true;
    server.answers = {send_init};
    server.follow_up = file_packets({{"FOO.TXT", "foo"}});
    session("get foo.txt\r");
    // The error in reply to the "I" does not end the GET; the "R" follows it directly.
    EXPECT_EQ(server.peer.types_received().substr(0, 2), "IR");
    EXPECT_EQ(settings.send_packet_length, 94);  // settled by the Send-Init, not the "I"
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
}

// "A" as the server's control prefix would make 01h and "A" one: the request is not sent.
TEST_F(ClientRequests, AServerWithAControlImageAsPrefixIsRefused) {
    server.parameters = "~- @-AY1~";
    server.answers = {send_init};
    const std::string screen = session("get foo.txt\r");
    // An error packet goes out where the "R" would have been, so the server learns why the
    // exchange ended.
    EXPECT_EQ(server.peer.types_received(), "IE");
    EXPECT_EQ(server.peer.received().back().data, "Tarnel-MS: Unusable control prefix");
    EXPECT_EQ(screen, "get foo.txt\r\r\n?Unusable control prefix"s + main_prompt);
}

// A plain acknowledgement is no Send-Init either, so it brings the request again just as the NAK
// does; the third request gets the real answer.
TEST_F(ClientRequests, ANakOfTheRequestBringsItAgain) {
    server.answers = {frame('N', 0, ""), frame('Y', 0, ""), send_init};
    server.follow_up = file_packets({{"FOO.TXT", "foo"}});
    session("get foo.txt\r");
    ASSERT_EQ(server.requests.size(), 3u);
    for (const PeerPacket& request : server.requests) {
        EXPECT_EQ(request.data, "foo.txt");
    }
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
}

TEST_F(ClientRequests, SixRequestsWithoutASendInitGiveUp) {
    // Ten NAKs are more than the program asks for, so it is its own limit of six requests that
    // ends the GET, not a server gone silent.
    server.answers = std::vector<std::string>(10, frame('N', 0, ""));
    const std::string screen = session("get foo.txt\r");
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_NE(screen.find("?Unable to receive initiate"), std::string::npos);
}

// The GET's status screen is gone: a later wait without a time-out has none to warn on.
TEST_F(ClientRequests, ControlCAtTheRequestEndsGetAndItsScreen) {
    // The server answers the "I", so the Control-C falls in the wait for the answer to the "R",
    // which is left without one.
    when_waiting(pc, pc.com1(), {[this] { pc.type("\x03"); }});
    session("get foo.txt\r");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].type, 'R');
    EXPECT_FALSE(transfer_counters.screen_up);
}

TEST_F(ClientRequests, TheServersErrorEndsTheTransferWithItsText) {
    server.answers = {frame('E', 0, "Tarnel-MS: File #1 not found")};
    const std::string screen = session("get foo.txt\r");
    EXPECT_NE(screen.find("Tarnel-MS: File #1 not found"), std::string::npos);
    EXPECT_NE(screen.find("Failed"), std::string::npos);
    // Unlike a NAK, the error is final: the request is not repeated.
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(ClientRequests, RequestsGoWithTypeOneAndTheTransferWithTheAgreedType) {
    server.parameters = "~- @-#Y3~";
    // The Send-Init still has the one-character check; the packets after it, from the file header
    // on, use the three-character one that both sides have now announced.
    server.answers = {frame('S', 0, "~- @-#Y3~")};
    server.follow_up = {frame('F', 1, "FOO.TXT", 3), frame('D', 2, "foo", 3), frame('Z', 3, "", 3),
                        frame('B', 4, "", 3)};
    session("set block-check-type 3\rget foo.txt\r");
    const std::vector<PeerPacket> sent = packets_in(pc.com1().sent());
    // Ends the test before the indexing below if the packets are not there.
    ASSERT_GE(sent.size(), 3u);
    // The "I" announces the type wanted but travels with type 1, as the request does.
    EXPECT_EQ(pc.com1().sent().substr(0, frame('I', 0, sent[0].data).size()),
              frame('I', 0, sent[0].data));
    // The check type is the eighth character of the parameters, at index 7: in "~- @-#Y3~" that is
    // the 3.
    EXPECT_EQ(sent[0].data.substr(7, 1), "3");
    EXPECT_EQ(sent[1].type, 'R');
    EXPECT_EQ(sent[1].data, "foo.txt");
    EXPECT_EQ(pc.read_file("FOO.TXT"), "foo");
    // The acknowledgements of F, D, Z and B carry a three-character check.
    const std::string tail = pc.com1().sent().substr(pc.com1().sent().size() - 4 * 8);
    // An empty acknowledgement takes eight characters: mark, length, number, type, three of check
    // and the line end. Four of them make the last 32, which leaves out the one for the Send-Init.
    EXPECT_EQ(tail, frame('Y', 1, "", 3) + frame('Y', 2, "", 3) + frame('Y', 3, "", 3) +
                        frame('Y', 4, "", 3));
}

}  // namespace
}  // namespace tarnel::test
