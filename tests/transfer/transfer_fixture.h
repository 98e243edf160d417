#pragma once
// SEND and RECEIVE through the whole generic program on the fake PC, against a scripted peer
// on COM1 that builds and reads its own packets.

#include <string>
#include <string_view>

#include "tests/support/server_fixture.h"

namespace tarnel::test {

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
