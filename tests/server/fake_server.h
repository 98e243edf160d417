#pragma once
// A server on the far end of COM1 for the client tests: it answers the "I" exchange, answers
// each request (R, G, C) with the next packet of a list, and sends the packets that follow
// one by one, each when the program has acknowledged the one before.

#include <string>
#include <vector>

#include "tests/support/scripted_peer.h"

namespace tarnel::test {

class FakeServer {
  public:
    explicit FakeServer(FakeLine& line)
        : peer(line, [this](const PeerPacket& packet, ScriptedPeer& p) { answer(packet, p); }) {}

    // Sent in the acknowledgement of "I"; an error packet instead when the server knows no "I".
    std::string parameters{default_parameters};
    bool refuses_parameters = false;
    // The answer to the n-th request; none once the list is used up.
    std::vector<std::string> answers;
    // Sent one per acknowledgement from the program.
    std::vector<std::string> follow_up;

    // The requests the program sent, in order.
    std::vector<PeerPacket> requests;
    ScriptedPeer peer;

  private:
    void answer(const PeerPacket& packet, ScriptedPeer& p) {
        if (packet.type == 'I') {
            if (refuses_parameters) {
                p.send('E', packet.seq, "Unknown packet type");
            } else {
                p.send('Y', packet.seq, parameters);
            }
        } else if (packet.type == 'R' || packet.type == 'G' || packet.type == 'C') {
            if (requests.size() < answers.size()) {
                p.send_raw(answers[requests.size()]);
            }
            requests.push_back(packet);
        } else if (packet.type == 'Y' && next_ < follow_up.size()) {
            p.send_raw(follow_up[next_++]);
        }
    }

    size_t next_ = 0;
};

}  // namespace tarnel::test
