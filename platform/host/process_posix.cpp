/*
 * Looks host programs up on PATH, runs them with fork and execv while the emulator waits, and
 * reports the host shell and disk space. run lends the child the terminal: held output is flushed
 * and the saved mode restored before the fork, and raw mode is set again once the child has been
 * reaped. Callers get here through program_runner, which prefers an installed runner to the
 * built-in one.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/file_blocks.h"
#include "platform/host/process_runner.h"
#include "platform/host/terminal_mode.h"

namespace host {

namespace {

bool is_executable_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// While the child runs, a Control-C or Control-\ typed at the terminal goes to the child's
// process group and ours alike; like system(3), the waiting side ignores both.
class IgnoredKeyboardSignals {
  public:
    IgnoredKeyboardSignals() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &interrupt_);
        ::sigaction(SIGQUIT, &ignore, &quit_);
    }
    ~IgnoredKeyboardSignals() {
        ::sigaction(SIGINT, &interrupt_, nullptr);
        ::sigaction(SIGQUIT, &quit_, nullptr);
    }
    IgnoredKeyboardSignals(const IgnoredKeyboardSignals&) = delete;
    IgnoredKeyboardSignals& operator=(const IgnoredKeyboardSignals&) = delete;

  private:
    struct sigaction interrupt_;
    struct sigaction quit_;
};

// The child reports a failed exec through a close-on-exec pipe, so that a program that exits
// with 127 is not taken for one that never started.
[[noreturn]] void exec_child(char* const* argv, int report_fd) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::execv(argv[0], argv);
    // Taken at once, since the write below may change errno.
    const int error = errno;
    (void)!::write(report_fd, &error, sizeof error);
    ::_exit(127);
}

// Reaps the child and folds its wait status into one number as a shell does: an exit code stands
// as it is, a death by signal gives 128 plus its number, so SIGKILL (9) becomes 137. A wait broken
// off by a signal handler is started again.
int wait_for(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Blocks until the exec is settled. A successful execv closes the child's end of the pipe, so the
// read gets 0 bytes; a failed one delivers an errno value. The parent must have closed its own
// write end before, or the end of file would not come.
bool exec_failed(int report_fd) {
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report_fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got > 0;
}

class PosixProgramRunner : public ProgramRunner {
  public:
    std::string find(const std::string& name) override {
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            return {};
        }
        const char* path = std::getenv("PATH");
        std::string directories = path != nullptr ? path : "/usr/bin:/bin";
        size_t start = 0;
        for (;;) {
            const size_t end = directories.find(':', start);
            // For "/usr/bin:/bin" end is 8 and the next start 9; then end is npos and substr cuts
            // the length to what is left. After a trailing colon start equals the size, which
            // substr still accepts.
            std::string directory = directories.substr(start, end - start);
            if (!directory.empty()) {
                std::string candidate = directory + "/" + name;
                if (is_executable_file(candidate)) {
                    return candidate;
                }
            }
            if (end == std::string::npos) {
                return {};
            }
            start = end + 1;
        }
    }

    int run(const std::vector<std::string>& argv) override {
        if (argv.empty()) {
            return -1;
        }
        std::vector<char*> pointers;
        for (const std::string& word : argv) {
            // The pointers borrow the strings of argv, which outlives them; execv does not write
            // to them.
            pointers.push_back(const_cast<char*>(word.c_str()));
        }
        pointers.push_back(nullptr);
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            return -1;
        }
        // Made before the fork, so that a Control-C cannot end this process while the child has
        // the terminal; it lasts until raw mode is back.
        IgnoredKeyboardSignals ignored;
        flush_written_behind();  // the program may read what the records wrote
        restore_terminal();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            exec_child(pointers.data(), report[1]);
        }
        ::close(report[1]);
        int status = -1;
        if (child > 0) {
            const bool failed = exec_failed(report[0]);
            // Waited for after a failed exec too, so that no zombie stays; the 127 it left with is
            // then replaced by -1.
            status = wait_for(child);
            if (failed) {
                status = -1;
            }
        }
        ::close(report[0]);
        resume_raw_mode();
        return status;
    }

    std::string shell() override {
        const char* shell = std::getenv("SHELL");
        // run calls execv, which does not search PATH, so only an absolute path will do.
        if (shell != nullptr && shell[0] == '/' && is_executable_file(shell)) {
            return shell;
        }
        return "/bin/sh";
    }

    DiskSpace disk_space(const std::string& directory) override {
        struct statvfs info;
        if (::statvfs(directory.c_str(), &info) != 0) {
            return {};
        }
        // Widened before the multiplication, so that large disks do not overflow a narrower type.
        // f_bavail counts what an unprivileged user may still take.
        return {static_cast<uint64_t>(info.f_blocks) * info.f_frsize,
                static_cast<uint64_t>(info.f_bavail) * info.f_frsize, true};
    }
};

PosixProgramRunner posix_runner;
ProgramRunner* installed = nullptr;

}  // namespace

ProgramRunner& program_runner() {
    return installed != nullptr ? *installed : posix_runner;
}

void install_program_runner(ProgramRunner* runner) {
    // Only the pointer is kept: the runner must outlive its time as the installed one.
    installed = runner;
}

}  // namespace host
