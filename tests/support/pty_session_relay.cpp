/*
 * Runs the relay program in a PtySession and learns everything from its printed output. The
 * constructor waits for the two lines naming the ends; stop() sends SIGTERM, waits for a clean
 * exit and then parses the counts for each direction.
 */
#include "tests/support/pty_session_relay.h"

#include <signal.h>

#include <cstdio>
#include <stdexcept>

namespace tarnel::test {

namespace {

SessionOptions relay_options(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), build_program("fault_relay"));
    return {.argv = std::move(arguments)};
}

bool read_counts(const std::string& output, const char* direction, RelayDirectionCounts& counts) {
    std::size_t at = output.find(std::string(direction) + ": ");
    if (at == std::string::npos) {
        return false;
    }
    unsigned long long in, out, corrupted, dropped, duplicated, delayed, marks;
    // The added 2 skips the colon and space, so for "a-to-b: 10 in, ..." scanning starts at the
    // 10. Unless all seven numbers are read, counts stays untouched.
    int fields = std::sscanf(output.c_str() + at + std::string(direction).size() + 2,
                             "%llu in, %llu out, %llu corrupted, %llu dropped, %llu duplicated, "
                             "%llu delayed, %llu marks",
                             &in, &out, &corrupted, &dropped, &duplicated, &delayed, &marks);
    if (fields != 7) {
        return false;
    }
    counts = {in, out, corrupted, dropped, duplicated, delayed, marks};
    return true;
}

}  // namespace

FaultRelay::FaultRelay(std::vector<std::string> arguments)
    : session_(relay_options(std::move(arguments))) {
    // The A line is awaited before the B line, each with its own default timeout.
    std::optional<std::string> a = session_.expect_line("A is ");
    std::optional<std::string> b = session_.expect_line("B is ");
    if (!a || !b) {
        throw std::runtime_error("fault_relay did not start: " + printable(session_.output()));
    }
    a_path_ = *a;
    b_path_ = *b;
}

std::optional<RelayReport> FaultRelay::stop() {
    ::kill(session_.pid(), SIGTERM);
    // wait_exit also reads the remaining output, so the final counts are there to parse.
    if (session_.wait_exit() != ExitStatus::exited_with(0)) {
        return std::nullopt;
    }
    RelayReport report;
    if (!read_counts(session_.output(), "a-to-b", report.a_to_b) ||
        !read_counts(session_.output(), "b-to-a", report.b_to_a)) {
        return std::nullopt;
    }
    return report;
}

}  // namespace tarnel::test
