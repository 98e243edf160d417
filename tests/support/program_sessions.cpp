/*
 * Starts programs of the build tree, each under a pseudo-terminal, and drives them by typing and
 * waiting for text. Directories and sessions are held through unique_ptr, so the references handed
 * out stay valid when the vectors grow. A test makes a directory, starts a program in it, sends
 * commands, each one waiting for the prompt, and ends with EXIT; the exit status is collected
 * before the terminal modes are compared, since until then the program may still change them.
 */
#include "tests/support/program_sessions.h"

namespace tarnel::test {

const std::filesystem::path& ProgramSessions::new_directory() {
    directories_.push_back(std::make_unique<TemporaryDirectory>("tarnel-e2e"));
    return directories_.back()->path();
}

PtySession& ProgramSessions::start_program(const std::string& program,
                                           std::vector<std::string> arguments,
                                           const std::filesystem::path& directory,
                                           std::vector<std::string> environment) {
    arguments.insert(arguments.begin(), build_program(program));
    sessions_.push_back(
        std::make_unique<PtySession>(SessionOptions{.argv = std::move(arguments),
                                                    .environment = std::move(environment),
                                                    .working_directory = directory.string()}));
    return *sessions_.back();
}

::testing::AssertionResult ProgramSessions::command(PtySession& session, const std::string& line,
                                                    std::string_view reply) {
    ::testing::AssertionResult done = session.send(line + "\r");
    // An empty reply skips this step, and a failed send or reply skips the wait for the prompt, so
    // the first failure is the one returned.
    if (done && !reply.empty()) {
        done = session.expect(reply);
    }
    return done ? session.expect("\r\nTarnel-MS>") : done;
}

void ProgramSessions::exit_program(PtySession& session, int status) {
    ASSERT_TRUE(session.send("exit\r"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(status));
    EXPECT_TRUE(session.terminal_restored());
}

void ProgramSessions::exit_after_any_outcome(PtySession& session) {
    ASSERT_TRUE(session.send("exit\r"));
    const std::optional<ExitStatus> status = session.wait_exit();
    EXPECT_TRUE(status == ExitStatus::exited_with(0) || status == ExitStatus::exited_with(1))
        << testing::PrintToString(status);
    EXPECT_TRUE(session.terminal_restored());
}

bool ProgramSessions::both_show(PtySession& one, PtySession& other, std::string_view text,
                                std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool shown[2] = {false, false};
    PtySession* sides[2] = {&one, &other};
    while (!(shown[0] && shown[1])) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // The sides take turns in slices of 20 ms, so neither waits long unread. A side that has
        // shown the text is still drained, or its program could block on a full terminal buffer
        // and never send the other side what it waits for. The deadline is checked once a round.
        for (int i = 0; i < 2; ++i) {
            if (!shown[i]) {
                shown[i] = sides[i]->expect(text, std::chrono::milliseconds(20));
            } else {
                sides[i]->console().read_available();
            }
        }
    }
    return true;
}

}  // namespace tarnel::test
