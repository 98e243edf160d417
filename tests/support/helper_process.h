#pragma once
// A third-party program that a test runs beside the programs under test (ser2net, socat): found
// by find_program, started in a process group of its own with its output in a file, and killed and
// reaped when the test is done with it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace tarnel::test
