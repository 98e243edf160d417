/*
 * Runs a child program in the background through posix_spawn, with no input and with both its
 * outputs in one file, and looks programs up by name. The child's pid is collected either by
 * running(), which notes that in reaped_, or by the destructor.
 */
#include "tests/support/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tarnel::test {

HelperProcess::HelperProcess(const std::vector<std::string>& argv,
                             const std::filesystem::path& output) {
    std::vector<char*> words;
    for (const std::string& word : argv) {
        // The pointers lead into argv's own strings, which outlive the spawn call.
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order, so standard error joins the file just opened and shares its
    // offset.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered as the child's pid, which is why a negative pid can
    // signal it.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The error comes back as the result, and words[0] is taken as a path without a PATH search.
    const int failed = ::posix_spawn(&pid_, words[0], &actions, &attributes, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

HelperProcess::~HelperProcess() {
    if (!reaped_) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool HelperProcess::running() {
    // WNOHANG gives 0 while the child runs. Once it is collected the pid may be reused, so reaped_
    // prevents another wait.
    if (!reaped_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        reaped_ = true;
    }
    return !reaped_;
}

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    // /usr/sbin comes last, so a match on PATH wins.
    std::istringstream directories(std::string(path != nullptr ? path : "/usr/bin:/bin") +
                                   ":/usr/sbin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = directory + "/" + name;
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

}  // namespace tarnel::test
