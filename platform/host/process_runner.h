#pragma once
// Host programs started by the emulated MS-DOS on behalf of the program it runs: the programs
// of drive Z: and the host shell. Tests install a fake.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct DiskSpace {
    uint64_t total_bytes = 0;
    uint64_t available_bytes = 0;
    bool known = false;
};

class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // The path of the executable file name on the host's PATH; empty when there is none. A
    // name with a "/" in it is never looked up.
    virtual std::string find(const std::string& name) = 0;
    // Runs the program at argv[0] with argv, handing it the terminal in the state it had
    // before the emulated PC took it, and waits for its end. Its exit status; -1 when it could
    // not be started. No shell is involved.
    virtual int run(const std::vector<std::string>& argv) = 0;
    // The host's shell, for a command interpreter.
    virtual std::string shell() = 0;
    virtual DiskSpace disk_space(const std::string& directory) = 0;
};

// The runner in use: the POSIX one unless a test installed another.
ProgramRunner& program_runner();
// nullptr puts the POSIX runner back.
void install_program_runner(ProgramRunner* runner);

}  // namespace host
