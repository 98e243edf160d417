// SEND and RECEIVE against a peer whose parameters or data fields no receiver could trust: a
// control prefix that is a control character's image, no time-out at all, a repeat count that
// is no count.

#include <string>
#include <vector>

#include "tests/transfer/transfer_fixture.h"

namespace tarnel::test {
namespace {

// The default fields with "A" as the control prefix: with it, 01h and "A" are both "AA".
const std::string control_image_prefix = "~- @-AY1~";

class PeerParameters : public TransferTest {
  protected:
    // The receiver's Send-Init fields; the packets of the file are acknowledged as they come,
    // the first F only after it was sent twice when the first one is to be ignored.
    std::string receiver_fields = std::string(default_parameters);
    bool ignore_first_header = false;

    ScriptedPeer peer{pc.com1(), [this](const PeerPacket& packet, ScriptedPeer&) {
                          if (packet.type == 'S') {
                              queue(frame('Y', packet.seq, receiver_fields));
                          } else if (packet.type == 'F' && ignore_first_header) {
                              ignore_first_header = false;
                          } else if (packet.type != 'E') {
                              queue(frame('Y', packet.seq, ""));
                          }
                      }};

    // The text of the first error packet the program sent, or nothing.
    std::string error_sent() const {
        for (const PeerPacket& packet : peer.received()) {
            if (packet.type == 'E') {
                return packet.data;
            }
        }
        return {};
    }
};

TEST_F(PeerParameters, ASenderWithAControlImageAsPrefixIsRefused) {
    queue(frame('S', 0, control_image_prefix));
    queue(frame('F', 1, "ONE.TXT"));
    const std::string screen = session("receive\r");
    EXPECT_EQ(peer.types_received(), "E");
    EXPECT_EQ(error_sent(), "Tarnel-MS: Unusable control prefix");
    EXPECT_TRUE(shows(screen, "?Unusable control prefix"));
    EXPECT_TRUE(shows(screen, "Failed"));
    EXPECT_TRUE(pc.files().empty());
}

TEST_F(PeerParameters, AReceiverWithAControlImageAsPrefixIsRefused) {
    pc.write_file("ONE.TXT",
                  "\x01"
                  "A");
    receiver_fields = control_image_prefix;
    const std::string screen = session("send one.txt\r");
    EXPECT_EQ(peer.types_received(), "SE");
    EXPECT_EQ(error_sent(), "Tarnel-MS: Unusable control prefix");
    EXPECT_TRUE(shows(screen, "?Unusable control prefix"));
    EXPECT_TRUE(shows(screen, "Failed"));
}

// With the timer on, a receiver that asks for no time-out gets the default one: the header it
// never answered goes again.
TEST_F(PeerParameters, ATimeOutOfZeroFromThePeerIsTheDefault) {
    pc.write_file("ONE.TXT", "one");
    receiver_fields = "~ " + std::string(default_parameters.substr(2));
    ignore_first_header = true;
    const std::string screen = session("set timer on\rsend one.txt\r");
    EXPECT_EQ(peer.types_received(), "SFFDZB");
    EXPECT_TRUE(shows(screen, "Completed"));
}

// A count below space is no count: the byte is written once, not 224 to 255 times.
TEST_F(PeerParameters, ARepeatCountBelowSpaceWritesTheByteOnce) {
    for (const std::string& packet : {frame('S', 0, default_parameters), frame('F', 1, "ONE.TXT"),
                                      frame('D', 2,
                                            "ab~\x1f"
                                            "c~\x7f"
                                            "d"),
                                      frame('Z', 3, ""), frame('B', 4, "")}) {
        queue(packet);
    }
    session("receive\r");
    EXPECT_EQ(pc.read_file("ONE.TXT"), "abcd");
}

}  // namespace
}  // namespace tarnel::test
