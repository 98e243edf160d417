#pragma once
// SEND and RECEIVE through the whole generic program on the fake PC, against a scripted peer
// on COM1 that builds and reads its own packets.

#include <string>
#include <string_view>
#include <vector>

#include "tests/server/server_fixture.h"

namespace tarnel::test {

// The packets of a sender, one file after another: S, then F, D... and Z for each, then B.
struct OutgoingFile {
    std::string name;
    std::string contents;
};

inline std::vector<std::string> packets_sending(const std::vector<OutgoingFile>& files,
                                                std::string_view parameters = default_parameters,
                                                int check_type = 1) {
    std::vector<std::string> packets{frame('S', 0, parameters, 1)};
    int seq = 1;
    for (const OutgoingFile& file : files) {
        packets.push_back(frame('F', seq++ % 64, encoded(file.name), check_type));
        for (size_t at = 0; at < file.contents.size(); at += 40) {
            packets.push_back(
                frame('D', seq++ % 64, encoded(file.contents.substr(at, 40)), check_type));
        }
        packets.push_back(frame('Z', seq++ % 64, "", check_type));
    }
    packets.push_back(frame('B', seq % 64, "", check_type));
    return packets;
}

// The peer's packets go on the line when the program next finds it empty, so that keys typed
// meanwhile are read during the wait, as they would be on a real line.
class TransferTest : public ServerTest {
  protected:
    TransferTest() {
        pc.com1().on_idle([this](FakeLine& line) {
            if (!pending_.empty()) {
                line.deliver(pending_);
                pending_.clear();
            }
        });
    }

    // Packets for the line, after those still waiting to go.
    void queue(std::string_view packets) { pending_ += packets; }

  private:
    std::string pending_;
};

}  // namespace tarnel::test
