// Runs build/fault_relay, the faulty serial line, for a test: two programs under test open its
// two ends (`--com1 /dev/pts/N` each) and the relay damages what passes between them.
//
//   FaultRelay relay({"--corrupt", "0.005", "--drop", "0.002", "--seed", "7"});
//   ... start one program on relay.a_path(), the other on relay.b_path() ...
//   std::optional<RelayReport> report = relay.stop();
//
// A test that uses it depends on the fault_relay target: add_dependencies(<test> fault_relay).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/tools/fault_relay/fault_model.h"

namespace tarnel::test {

// What the relay did to one direction, as it reports it when it stops.
using RelayDirectionCounts = tools::FaultCounts;

struct RelayReport {
    RelayDirectionCounts a_to_b;
    RelayDirectionCounts b_to_a;
};

class FaultRelay {
  public:
    // Starts the relay with `arguments` (its options; by default both ends are new ptys) and
    // waits until it has named its ends. Throws std::runtime_error if it does not get there.
    explicit FaultRelay(std::vector<std::string> arguments);

    // What a program opens to reach each end.
    const std::string& a_path() const { return a_path_; }
    const std::string& b_path() const { return b_path_; }

    // Stops the relay: it delivers what it still holds and reports its counts. Empty if it
    // did not end that way (its output is then in session()).
    std::optional<RelayReport> stop();

    PtySession& session() { return session_; }

  private:
    PtySession session_;
    std::string a_path_;
    std::string b_path_;
};

}  // namespace tarnel::test
