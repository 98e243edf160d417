#include "tests/tools/fault_relay/relay_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

namespace tarnel::tools {

namespace {

// Enough for the delays and pacing asked of a test line; past it the relay stops reading, so
// a sender meets back-pressure as it would on a slow line.
constexpr std::size_t max_in_flight = 64 * 1024;
constexpr int final_write_timeout_ms = 2000;

Nanoseconds now() {
    return std::chrono::duration_cast<Nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

struct Flow {
    int from;
    int to;
    FaultyDirection faults;
    std::string pending;  // released by the line, not yet written

    bool can_take() const { return faults.queued() + pending.size() < max_in_flight; }
};

// Reads what `flow.from` has: the count read, 0 for nothing now, -1 once the endpoint has
// closed.
ssize_t take_input(Flow& flow) {
    unsigned char buffer[4096];
    ssize_t count = ::read(flow.from, buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return 0;
    }
    if (count <= 0) {
        return -1;
    }
    Nanoseconds arrived = now();
    for (ssize_t i = 0; i < count; ++i) {
        flow.faults.accept(buffer[i], arrived);
    }
    return count;
}

// Writes what it can of `flow.pending`. False once the endpoint has closed.
bool give_output(Flow& flow) {
    ssize_t count = ::write(flow.to, flow.pending.data(), flow.pending.size());
    if (count < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    flow.pending.erase(0, static_cast<std::size_t>(count));
    return true;
}

// What was sent before the relay stopped still goes through the faults and on to the far end.
void deliver_the_rest(Flow& flow) {
    while (take_input(flow) > 0) {
    }
    flow.faults.release_all(flow.pending);
    while (!flow.pending.empty()) {
        pollfd entry{flow.to, POLLOUT, 0};
        if (::poll(&entry, 1, final_write_timeout_ms) <= 0 || !give_output(flow)) {
            return;
        }
    }
}

short events_for(const Flow& outgoing, const Flow& incoming) {
    short events = 0;
    if (outgoing.can_take()) {
        events |= POLLIN;
    }
    if (!incoming.pending.empty()) {
        events |= POLLOUT;
    }
    return events;
}

// How long ppoll may wait: until the next character is due, or for ever.
const timespec* wait_time(const Flow (&flows)[2], Nanoseconds at, timespec& storage) {
    std::optional<Nanoseconds> due;
    for (const Flow& flow : flows) {
        std::optional<Nanoseconds> next = flow.faults.next_release();
        if (next && (!due || *next < *due)) {
            due = next;
        }
    }
    if (!due) {
        return nullptr;
    }
    long long left = std::max<long long>(0, (*due - at).count());
    storage.tv_sec = static_cast<time_t>(left / 1'000'000'000);
    storage.tv_nsec = static_cast<long>(left % 1'000'000'000);
    return &storage;
}

// Serves one endpoint after ppoll: what it sends goes into `outgoing`, what `incoming` holds
// goes to it. False once it has closed.
bool serve(short revents, Flow& outgoing, Flow& incoming) {
    if ((revents & POLLOUT) && !give_output(incoming)) {
        return false;
    }
    if (revents & POLLIN) {
        return take_input(outgoing) >= 0;
    }
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

RelayCounts run_relay(const Endpoint& a, const Endpoint& b, const RelayOptions& options,
                      const volatile sig_atomic_t& stop, const sigset_t& wait_mask) {
    Flow flows[2] = {
        {a.fd(), b.fd(), FaultyDirection(options.rates, options.timing, options.seed, 0), {}},
        {b.fd(), a.fd(), FaultyDirection(options.rates, options.timing, options.seed, 1), {}},
    };
    Flow& a_to_b = flows[0];
    Flow& b_to_a = flows[1];
    bool open = true;
    while (open && !stop) {
        Nanoseconds at = now();
        for (Flow& flow : flows) {
            flow.faults.release(at, flow.pending);
        }
        pollfd watch[2] = {{a.fd(), events_for(a_to_b, b_to_a), 0},
                           {b.fd(), events_for(b_to_a, a_to_b), 0}};
        timespec storage{};
        int ready = ::ppoll(watch, 2, wait_time(flows, at, storage), &wait_mask);
        if (ready < 0) {
            open = errno == EINTR;
            continue;
        }
        open = serve(watch[0].revents, a_to_b, b_to_a) && serve(watch[1].revents, b_to_a, a_to_b);
    }
    for (Flow& flow : flows) {
        deliver_the_rest(flow);
    }
    return {a_to_b.faults.counts(), b_to_a.faults.counts()};
}

std::string describe_counts(const char* direction, const FaultCounts& counts) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s: %llu in, %llu out, %llu corrupted, %llu dropped, %llu duplicated, "
                  "%llu delayed, %llu marks",
                  direction, static_cast<unsigned long long>(counts.in),
                  static_cast<unsigned long long>(counts.out),
                  static_cast<unsigned long long>(counts.corrupted),
                  static_cast<unsigned long long>(counts.dropped),
                  static_cast<unsigned long long>(counts.duplicated),
                  static_cast<unsigned long long>(counts.delayed),
                  static_cast<unsigned long long>(counts.marks));
    return text;
}

}  // namespace tarnel::tools
