#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/session_log.h"
#include "terminal/terminal_commands.h"

namespace tarnel {

namespace {

constexpr const char* log_file_help = " Input file specification for session logging$";

// A wildcard name would make the delete of the old file erase every file it matches. The flag is
// put back however the parse ends, a restart included, so that no later command inherits it.
bool read_log_file_name() {
    struct NoWildcards {
        NoWildcards() { parser_flags.no_wildcards = 1; }
        ~NoWildcards() { parser_flags.no_wildcards = 0; }
    } no_wildcards;
    return comnd_read_file(session_log.fcb, log_file_help);
}

}  // namespace

bool handle_log() {
    if (session_log_open()) {
        dos::display_string("\r\n?Capture file already open (use close command)$");  // 09h
        return true;
    }
    if (!read_log_file_name() || !comnd_read_confirm()) {
        return false;
    }
    if (!open_session_log()) {
        dos::display_string("\r\n?Unable to create log file$");  // 09h
        return false;
    }
    return true;
}

bool handle_close() {
    if (!session_log_open()) {
        dos::display_string("\r\n?No capture file open$");  // 09h
        return true;
    }
    if (!comnd_read_confirm()) {
        return false;
    }
    close_session_log();
    return true;
}

}  // namespace tarnel
