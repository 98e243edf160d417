// Prints the CPU share of an idle CONNECT and the rate at which a fast host's text reaches the
// screen.

#include <cstdio>
#include <string>

#include "bench/terminal/bench_session.h"

int main() {
    bench::Program program;
    if (!program.start(PROGRAM)) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program.type("connect\r");
    // Waits for CONNECT's own message, so that starting it does not count as idle CPU.
    program.wait_for("C to return to PC]", 10);
    const double idle_seconds = 3.0;
    const double cpu_before = bench::cpu_seconds(program.pid);
    const auto start = bench::Clock::now();
    // Waits for a text that is not expected, which makes this a pause of three seconds that still
    // reads whatever the program shows.
    program.wait_for("never shown", idle_seconds);
    const double wall = std::chrono::duration<double>(bench::Clock::now() - start).count();
    const double cpu = bench::cpu_seconds(program.pid) - cpu_before;
    std::printf("idle CONNECT: %.2f s of CPU in %.2f s, %.2f%% of a core\n", cpu, wall,
                100.0 * cpu / wall);
    std::fflush(stdout);

    std::string text;
    for (int line = 0; line < 20000; ++line) {
        text += "line " + std::to_string(line) + " of the fast host's text\r\n";
    }
    // Comes last in the text, so its appearance on the screen means that the lines before it have
    // gone through.
    text += "END-OF-TEXT";
    const auto sent = bench::Clock::now();
    const bool all_shown = program.pump(text, "END-OF-TEXT", 60);
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - sent).count();
    // After a timeout the rate is still worked out from the full text, so the note at the end
    // marks a figure that is too high.
    std::printf("fast host: %zu bytes shown in %.3f s, %.0f characters per second%s\n", text.size(),
                seconds, static_cast<double>(text.size()) / seconds,
                all_shown ? "" : " (not all shown)");
    program.stop();
    return 0;
}
