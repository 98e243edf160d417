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

constexpr int exit_usage = 2;
constexpr int exit_fatal = 70;
const char* const port_names[] = {"COM1", "COM2"};

const char* program_name(char** argv) {
    return argv[0] != nullptr ? argv[0] : "pc";
}

// A line that cannot be opened is told on stderr; the port then behaves as one that cannot
// be opened.
void open_lines(const PcOptions& options, host::PosixHost& host) {
    for (int port = 0; port < 2; ++port) {
        if (!options.line_given[port]) {
            continue;
        }
        std::string error;
        auto line = host::open_line(options.lines[port], port_names[port], error);
        if (!line) {
            std::fprintf(stderr, "%s: cannot open the line: %s\n", port_names[port], error.c_str());
            continue;
        }
        host.set_line(port + 1, std::move(line));
    }
}

constexpr char alternate_screen_on[] = "\x1b[?1049h";  // DECSET 1049: save, switch, clear
constexpr char alternate_screen_off[] = "\x1b[?1049l";

int run_on_host(const PcOptions& options, void (*program)()) {
    host::PosixHost host(STDIN_FILENO, STDOUT_FILENO);
    open_lines(options, host);
    host.set_printer_file(options.printer);
    start_machine(host, options.config);
    host::watch_end_signals();
    host::enter_raw_mode(STDIN_FILENO);
    int status;
    try {
        status = run_program(program);
    } catch (const std::exception& failure) {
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
