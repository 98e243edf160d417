#pragma once
// A real shell as the host at the far end of a serial line: `sh -i` with its standard input,
// output and error on a pseudo-terminal slave, as its controlling terminal, the way a serial
// console login works. The constructor returns once the shell runs on the line as set up,
// so what is typed from then on meets a cooked line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tarnel::test {

class FarShell {
  public:
    // prompt becomes the shell's PS1.
    FarShell(const std::string& slave_path, const std::string& prompt) {
        int exec_seen[2];
        if (::pipe2(exec_seen, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            ::close(exec_seen[0]);
            become_shell(slave_path, prompt);
        }
        ::close(exec_seen[1]);
        wait_for_exec(exec_seen[0]);
        ::close(exec_seen[0]);
    }
    ~FarShell() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    FarShell(const FarShell&) = delete;
    FarShell& operator=(const FarShell&) = delete;

  private:
    // A character that reached a raw line before the child made it cooked would stay raw: a
    // typed CR would be no line end for the shell. The pipe's end in the child closes when it
    // execs the shell (or gives up), and the wait is bounded should the child hang before.
    static void wait_for_exec(int fd) {
        pollfd closed{.fd = fd, .events = POLLIN, .revents = 0};
        char byte;
        while (::poll(&closed, 1, 30'000) > 0 && ::read(fd, &byte, 1) > 0) {
        }
    }

    // The line as a login's getty leaves it: lines edited and echoed by the terminal, CR read
    // as a line end; whoever made the pair may have left it raw.
    static void make_cooked(int fd) {
        termios mode;
        if (::tcgetattr(fd, &mode) != 0) {
            return;
        }
        mode.c_iflag = ICRNL | IXON | BRKINT;
        mode.c_oflag = OPOST | ONLCR;
        mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
        mode.c_cflag = (mode.c_cflag & ~CSIZE) | CS8 | CREAD;
        ::tcsetattr(fd, TCSANOW, &mode);
    }

    [[noreturn]] static void become_shell(const std::string& slave_path,
                                          const std::string& prompt) {
        ::setsid();
        const int fd = ::open(slave_path.c_str(), O_RDWR);  // the controlling terminal
        if (fd < 0) {
            ::_exit(126);
        }
        make_cooked(fd);
        ::dup2(fd, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (fd > 2) {
            ::close(fd);
        }
        ::setenv("PS1", prompt.c_str(), 1);
        ::unsetenv("ENV");
        ::execl("/bin/sh", "sh", "-i", static_cast<char*>(nullptr));
        ::_exit(127);
    }

    pid_t pid_ = -1;
};

}  // namespace tarnel::test
