// Runs a real program with a new pseudo-terminal as its console, for end-to-end tests: type at
// it, wait for what it shows, read its screen, check how it left the terminal and how it ended.
//
//   PtySession session({.argv = {build_program("mstarnel-generic"), "--com1", "pty"},
//                       .working_directory = dir});
//   std::optional<std::string> line = session.expect_line("COM1 is ");
//   ASSERT_TRUE(session.expect("Tarnel-MS>"));
//   ASSERT_TRUE(session.send("exit\r"));
//   EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(0));
//   EXPECT_TRUE(session.terminal_restored());
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session_line.h"
#include "tests/support/pty_session_screen.h"
#include "tests/support/pty_session_stream.h"

namespace tarnel::test {

struct SessionOptions {
    // argv[0] is the program's path; it is not searched for on PATH.
    std::vector<std::string> argv;
    // "NAME=value" entries set on top of the environment of the test, "NAME" entries removed.
    std::vector<std::string> environment;
    // Empty: the working directory of the test.
    std::string working_directory;
    unsigned short rows = Screen::default_rows;
    unsigned short columns = Screen::default_columns;
};

struct ExitStatus {
    // Ended by exit(`code`); otherwise killed by `signal`.
    bool exited = false;
    int code = 0;
    int signal = 0;

    static ExitStatus exited_with(int code) { return {true, code, 0}; }
    static ExitStatus killed_by(int signal) { return {false, 0, signal}; }
    bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

class PtySession {
  public:
    // Starts the program. Throws std::runtime_error if it cannot be started (no pty, a
    // working directory or program that does not exist).
    explicit PtySession(const SessionOptions& options);
    // Kills the program's process group and reaps the program if it is still running.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // What PtyStream does, on the console.
    ::testing::AssertionResult send(std::string_view keys,
                                    std::chrono::milliseconds timeout = default_timeout) {
        return console_.send(keys, timeout);
    }
    ::testing::AssertionResult expect(std::string_view text,
                                      std::chrono::milliseconds timeout = default_timeout) {
        return console_.expect(text, timeout);
    }
    std::optional<std::string> expect_line(std::string_view prefix,
                                           std::chrono::milliseconds timeout = default_timeout) {
        return console_.expect_line(prefix, timeout);
    }
    const std::string& output() const { return console_.output(); }
    std::string_view unmatched_output() const { return console_.unmatched_output(); }
    PtyStream& console() { return console_; }

    // The screen after everything read so far (reads nothing new by itself).
    const Screen& screen();

    // Waits for the program to end, reading its output meanwhile and to the end afterwards.
    // Empty if it is still running at the timeout. Once ended, returns the same status again.
    std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout = default_timeout);

    // The console's modes now, and as they were given to the program at its start (the
    // kernel's defaults for a new pseudo-terminal: cooked, echoing).
    termios terminal_attributes() const;
    const termios& initial_attributes() const { return initial_attributes_; }
    // The modes now are the modes the program was started with.
    ::testing::AssertionResult terminal_restored() const;

    pid_t pid() const { return pid_; }

  private:
    struct Launch;
    static Launch start(const SessionOptions& options);
    explicit PtySession(Launch&& started);

    PtyStream console_;
    termios initial_attributes_{};
    pid_t pid_ = -1;
    UniqueFd exit_watch_;  // a pidfd of the program, readable once it has ended
    std::optional<ExitStatus> exit_status_;
    Screen screen_;
    std::size_t screen_fed_ = 0;
};

// Where the programs of this build are: the build tree's top, or $TARNEL_BUILD_DIR if set.
std::string build_directory();
std::string build_program(std::string_view name);

}  // namespace tarnel::test
