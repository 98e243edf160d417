// The whole generic program against a scripted peer on a line that loses or damages single
// packets of a CRC transfer: the acknowledgement of the Send-Init lost, seen from either side,
// and a damaged line that reads as a NAK asking for another block check. Both sides stay with
// the CRC they agreed on, and the file arrives whole.

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/server_fixture.h"

namespace tarnel::test {
namespace {

constexpr std::string_view crc_parameters = "~- @-#Y3~";
const std::string contents = "A file that must arrive whole.\r\n";

// The program's packets as they went on the line, split at each end of line.
std::vector<std::string> lines_of(const std::string& sent) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : sent) {
        line += c;
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

class LostAcknowledgement : public ServerTest {};

// The sender did not get the acknowledgement of its Send-Init and sends the S again. The
// receiver has agreed on type 3; the repeated S is taken with type 1 and answered with type 1,
// and the answer still announces 3, so the file that follows goes with the CRC both ways.
TEST_F(LostAcknowledgement, RepeatedSendInitLeavesTheReceiverWithTheCrc) {
    int acknowledgements = 0;
    ScriptedPeer sender(pc.com1(), [&](const PeerPacket& packet, ScriptedPeer& peer) {
        if (packet.type != 'Y') {
            return;
        }
        switch (++acknowledgements) {
            case 1:
                peer.send('S', 0, crc_parameters);  // as if this acknowledgement was lost
                return;
            case 2:
                peer.set_check_length(3);
                peer.send('F', 1, "FOO.TXT", 3);
                return;
            case 3:
                peer.send('D', 2, encoded(contents), 3);
                return;
            case 4:
                peer.send('Z', 3, "", 3);
                return;
            case 5:
                peer.send('B', 4, "", 3);
                return;
        }
    });
    sender.send('S', 0, crc_parameters);
    session("set block-check-type 3\rreceive\r");

    EXPECT_EQ(pc.read_file("FOO.TXT"), contents);
    const std::vector<std::string> sent = lines_of(pc.com1().sent());
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], frame('Y', 0, crc_parameters, 1));
    EXPECT_EQ(sent[1], sent[0]);
    for (int seq = 1; seq <= 4; ++seq) {
        EXPECT_EQ(sent[1 + seq], frame('Y', seq, "", 3)) << "packet " << seq;
    }
}

// The receiver's first acknowledgement arrives damaged; the program sends its S again and
// settles on the CRC from the second one, as the receiver did from the first.
TEST_F(LostAcknowledgement, SenderSettlesTheCrcFromTheRepeatedAcknowledgement) {
    pc.write_file("FOO.TXT", contents);
    int send_inits = 0;
    ScriptedPeer receiver(pc.com1(), [&](const PeerPacket& packet, ScriptedPeer& peer) {
        if (packet.type == 'S') {
            std::string answer = frame('Y', 0, crc_parameters, 1);
            if (++send_inits == 1) {
                answer[6] ^= 1;  // a damaged character: the check fails
            }
            peer.send_raw(answer);
            peer.set_check_length(3);
        } else if (packet.type != 'E') {
            peer.send('Y', packet.seq, "", 3);
        }
    });
    session("set block-check-type 3\rsend foo.txt\r");

    EXPECT_EQ(send_inits, 2);
    EXPECT_EQ(receiver.types_received(), "SSFDZB");
    const std::vector<std::string> sent = lines_of(pc.com1().sent());
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[2], frame('F', 1, "FOO.TXT", 3));
    EXPECT_EQ(sent[3], frame('D', 2, encoded(contents), 3));
}

// A damaged line whose characters read as an N of LEN 35 (type 1) fails its check: the sender
// counts a retry, sends the packet again, and the CRC stays in force for the next answer.
TEST_F(LostAcknowledgement, DamagedLineReadAsNakLeavesTheCrcInForce) {
    pc.write_file("FOO.TXT", contents);
    bool damaged_once = false;
    ScriptedPeer receiver(pc.com1(), [&](const PeerPacket& packet, ScriptedPeer& peer) {
        if (packet.type == 'S') {
            peer.send('Y', 0, crc_parameters, 1);
            peer.set_check_length(3);
        } else if (packet.type == 'D' && !damaged_once) {
            damaged_once = true;
            std::string false_nak = frame('N', packet.seq, "", 1);
            false_nak[4] ^= 1;
            peer.send_raw(false_nak);
        } else if (packet.type != 'E') {
            peer.send('Y', packet.seq, "", 3);
        }
    });
    session("set block-check-type 3\rsend foo.txt\r");

    EXPECT_EQ(receiver.types_received(), "SFDDZB");
    const std::vector<std::string> sent = lines_of(pc.com1().sent());
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[2], sent[3]);
    EXPECT_EQ(sent[4], frame('Z', 3, "", 3));
}

}  // namespace
}  // namespace tarnel::test
