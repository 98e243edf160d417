// fault_relay: a serial line between two endpoints that damages what it carries. See
// relay_usage for the options.
#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tools/fault_relay/relay_endpoint.h"
#include "tests/tools/fault_relay/relay_loop.h"
#include "tests/tools/fault_relay/relay_options.h"

namespace {

volatile sig_atomic_t stop_requested = 0;

void request_stop(int) {
    stop_requested = 1;
}

// The stop signals are held off except while the relay waits, so none is missed between a
// check of the flag and the wait.
sigset_t hold_stop_signals() {
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    struct sigaction action {};
    action.sa_handler = request_stop;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&stop_signals, number);
        sigaction(number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    sigset_t wait_mask;
    sigprocmask(SIG_BLOCK, &stop_signals, &wait_mask);
    return wait_mask;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarnel::tools;
    std::string error;
    std::optional<RelayOptions> options =
        parse_relay_options(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(error.empty() ? stdout : stderr, "%s%s%s", error.c_str(),
                     error.empty() ? "" : "\n", relay_usage);
        return error.empty() ? 0 : 2;
    }
    sigset_t wait_mask = hold_stop_signals();
    // Wake for a character's time to the microsecond, not the default 50 us late: at
    // 115200 baud a character takes 87 us.
    prctl(PR_SET_TIMERSLACK, 1UL);
    try {
        Endpoint a(options->a);
        Endpoint b(options->b);
        std::printf("A is %s\nB is %s\n", a.name().c_str(), b.name().c_str());
        std::fflush(stdout);
        RelayCounts counts = run_relay(a, b, *options, stop_requested, wait_mask);
        std::fprintf(stderr, "%s\n%s\n", describe_counts("a-to-b", counts.a_to_b).c_str(),
                     describe_counts("b-to-a", counts.b_to_a).c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "fault_relay: %s\n", failure.what());
        return 1;
    }
    return 0;
}
