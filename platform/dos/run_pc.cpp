/*
 * Carries a run of the emulated PC from the command line to its exit status. run_pc settles bad
 * options, help and version without touching the terminal; otherwise run_on_host builds the host,
 * opens the serial lines, starts the machine and runs the program in raw mode. The terminal is
 * restored before messages are printed and before the machine is stopped.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/dos/pc.h"
#include "platform/dos/pc_options.h"
#include "platform/host/posix_host.h"
#include "platform/host/terminal_mode.h"

namespace dos {

namespace {

constexpr int exit_usage = 2;  // a bad option, or a line that cannot be opened
constexpr int exit_fatal = 70;
const char* const port_names[] = {"COM1", "COM2"};

const char* program_name(char** argv) {
    return argv[0] != nullptr ? argv[0] : "pc";
}

// What the user named, for the message of a line that cannot be opened.
std::string line_named(const host::LineSpec& spec) {
    switch (spec.kind) {
        case host::LineKind::tcp:
        case host::LineKind::rfc2217:
            return spec.path + ":" + spec.port;
        case host::LineKind::fd:
            return "descriptor " + std::to_string(spec.fd);
        case host::LineKind::pty:
            return "a new pseudo-terminal";
        default:
            return spec.path;
    }
}

// A line that cannot be opened is told on stderr in one line; false then, and the program
// does not start.
bool open_lines(const PcOptions& options, host::PosixHost& host) {
    for (int port = 0; port < 2; ++port) {
        if (!options.line_given[port]) {
            continue;
        }
        const host::LineSpec& spec = options.lines[port];
        std::string error;
        auto line = host::open_line(spec, port_names[port], error);
        if (!line) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", port_names[port],
                         line_named(spec).c_str(), error.c_str());
            return false;
        }
        // The opened line is moved into the LastingLine, which also gets the spec and the port
        // name.
        host.set_line(port + 1,
                      std::make_unique<host::LastingLine>(spec, port_names[port], std::move(line)));
    }
    return true;
}

constexpr char alternate_screen_on[] = "\x1b[?1049h";  // DECSET 1049: save, switch, clear
constexpr char alternate_screen_off[] = "\x1b[?1049l";

int run_on_host(const PcOptions& options, void (*program)()) {
    // A local object, so stop_machine below still runs while the host exists.
    host::PosixHost host(STDIN_FILENO, STDOUT_FILENO);
    // Opening comes before raw mode, so a failure is reported on an unchanged terminal and nothing
    // needs undoing.
    if (!open_lines(options, host)) {
        return exit_usage;
    }
    host.set_printer_file(options.printer);
    start_machine(host, options.config);
    // The watch is in place before the terminal goes raw, so raw mode is never entered without it.
    host::watch_end_signals();
    host::enter_raw_mode(STDIN_FILENO);
    int status;
    try {
        status = run_program(program);
    } catch (const std::exception& failure) {
        // The terminal is given back first so that the message does not land on the program's own
        // screen or in raw mode.
        host::restore_terminal();
        host::leave_screen();
        std::fprintf(stderr, "\nfatal error: %s\n", failure.what());
        status = exit_fatal;
    }
    host::restore_terminal();
    if (host::leave_screen()) {
        std::fputs(host::line_announcements().c_str(), stderr);
    }
    stop_machine();
    return status;
}

}  // namespace

void use_alternate_screen() {
    host::use_own_screen(alternate_screen_on, alternate_screen_off);
}

// Help wins when both --help and --version are given. Requested text goes to stdout with status 0,
// a usage error to stderr with exit_usage. SIGPIPE is ignored before the host runs, so writing to
// a closed pipe or socket returns an error instead of ending the process.
int run_pc(int argc, char** argv, void (*program)(), const char* version) {
    PcOptions options;
    std::string error;
    if (!parse_pc_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s; usage: %s %s\n", program_name(argv), error.c_str(),
                     program_name(argv), pc_usage);
        return exit_usage;
    }
    if (options.help) {
        std::printf("usage: %s %s\n%s", program_name(argv), pc_usage, pc_help);
        return 0;
    }
    if (options.version) {
        std::printf("%s: %s\n", program_name(argv), version);
        return 0;
    }
    ::signal(SIGPIPE, SIG_IGN);
    return run_on_host(options, program);
}

}  // namespace dos
