/*
 * Turns the relay's argument list into a RelayOptions, starting from the struct's defaults and
 * overwriting a field for each pair of name and value. The value goes through a small parser that
 * answers whether the whole text was usable, and the loop turns a false answer into a message
 * naming the option and the value. Parsing ends at the first error, so the caller gets either
 * complete options or none and a reason. An option given twice keeps its last value.
 */
#include "tests/tools/fault_relay/relay_options.h"

#include <charconv>
#include <cstdlib>

namespace tarnel::tools {

const char relay_usage[] =
    "usage: fault_relay [options]\n"
    "Relays characters between two endpoints, A and B, damaging them on the way.\n"
    "  --a ENDPOINT, --b ENDPOINT\n"
    "        pty (the default): a new pseudo-terminal; \"A is /dev/pts/N\" goes to stdout\n"
    "        PATH: a terminal device (set to raw mode) or another file, opened read-write\n"
    "        fd:N: an open descriptor, made non-blocking\n"
    "  --corrupt RATE   fraction of characters changed\n"
    "  --drop RATE      fraction of characters lost\n"
    "  --dup RATE       fraction of characters that arrive twice\n"
    "  --delay-ms N     characters arrive N ms late, holding up those behind them\n"
    "  --delay RATE     fraction of characters delayed (default: all)\n"
    "  --baud N         each direction carries at most N/10 characters a second\n"
    "  --seed S         the random choices (default 1): same seed, same faults\n"
    "Each direction has its own faults at the same rates. On SIGTERM, SIGINT or SIGHUP, or\n"
    "when an endpoint closes, the relay takes what was sent to it, delivers what it holds\n"
    "(a reader of one of its own ptys may lose that: the kernel empties a pty when its\n"
    "master closes), writes the counts of each direction to stderr and ends.\n";

namespace {

// The empty text needs its own test, since strtod stops at its terminator as well. `0.5x` fails
// because the end is not reached, and NaN because both comparisons are false for it.
bool parse_rate(const std::string& text, double& rate) {
    char* end = nullptr;
    rate = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && rate >= 0 && rate <= 1;
}

// A count: digits only, no sign.
template <typename Number>
bool parse_number(const std::string& text, Number& value) {
    // from_chars would take a minus sign for the signed types used here, int and long.
    if (text.empty() || text[0] == '-') {
        return false;
    }
    // from_chars stops at the first character that is no digit: `10x` yields 10, but the end lies
    // before the x, so it is refused. A number too large for the type comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Checks the form alone; the number after `fd:` is parsed and dropped, as the options keep the
// text.
bool valid_endpoint(const std::string& endpoint) {
    int fd = 0;
    if (endpoint.rfind("fd:", 0) == 0) {
        return parse_number(endpoint.substr(3), fd);
    }
    return !endpoint.empty();
}

}  // namespace

std::optional<RelayOptions> parse_relay_options(const std::vector<std::string>& arguments,
                                                std::string& error) {
    RelayOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Help is looked for where a name is due: in `--a --help` the second word is the value of
        // --a.
        if (name == "--help") {
            error.clear();
            return std::nullopt;
        }
        if (i + 1 == arguments.size()) {
            error = "missing value or unknown option: " + name;
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        long delay_ms = 0;
        long baud = 0;
        bool good = true;
        if (name == "--a") {
            options.a = value;
            good = valid_endpoint(value);
        } else if (name == "--b") {
            options.b = value;
            good = valid_endpoint(value);
        } else if (name == "--corrupt") {
            good = parse_rate(value, options.rates.corrupt);
        } else if (name == "--drop") {
            good = parse_rate(value, options.rates.drop);
        } else if (name == "--dup") {
            good = parse_rate(value, options.rates.dup);
        } else if (name == "--delay") {
            good = parse_rate(value, options.rates.delay);
        } else if (name == "--delay-ms") {
            good = parse_number(value, delay_ms);
            options.timing.delay = std::chrono::milliseconds(delay_ms);
        } else if (name == "--baud") {
            good = parse_number(value, baud) && baud > 0;
            options.timing.character_time = character_time_at(baud);
        } else if (name == "--seed") {
            good = parse_number(value, options.seed);
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        // The field may already hold the refused value, but the whole struct is dropped with this
        // return.
        if (!good) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace tarnel::tools
