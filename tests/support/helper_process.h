#pragma once
// A third-party program that a test runs beside the programs under test (ser2net, socat): found
// by find_program, started in a process group of its own with its output in a file, and killed and
// reaped when the test is done with it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_session_stream.h"

namespace tarnel::test {

class HelperProcess {
  public:
    // Throws std::runtime_error when it cannot be started.
    HelperProcess(const std::vector<std::string>& argv, const std::filesystem::path& output);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Whether it still runs.
    bool running();

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The path of the program of that name on PATH or in /usr/sbin (where daemons such as ser2net
// live, off a user's PATH); empty when it is not installed.
std::string find_program(const std::string& name);

// Asks until `ready` holds or the default timeout passes; what is waited for (a file a
// helper makes, a port it opens, a speed it sets) gives no event to wait on.
template <typename Ready>
bool eventually(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + default_timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace tarnel::test
