/*
 * Carries out the key typed after the escape character. The key becomes an EscapeCommand, which
 * indexes a table of actions; the AfterEscape that the action returns tells the connect loop to
 * resume the terminal, read another key or end. Changes to the flags in terminal_settings take
 * effect when sys_terminal is next entered, since it works on a copy.
 */
#include <iterator>

#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "terminal/escape_commands.h"
#include "terminal/escape_services.h"
#include "terminal/session_log.h"

namespace tarnel {

const char escape_help_text[] =
    "\r\n"
    " ?  This message\r\n"
    " C  Close the connection\r\n"
    " S  Status of the connection\r\n"
    " B  Send a break\r\n"
    " M  Toggle mode line\r\n"
    " Q  Quit logging\r\n"
    " R  Resume logging\r\n"
    " 0  Send a null\r\n"
    " P  Push to a new command parser\r\n"
    " Typing the escape character will send it to the host";

namespace {

using Action = AfterEscape (*)();

void wait_for_space() {
    dos::display_string("Type space to continue$");  // 09h
    while (dos::read_char_raw() != ' ') {            // 07h
    }
}

// The connect loop sets this flag each time the terminal returns; with it cleared, sys_terminal
// puts the saved screen back over the text shown here.
void clear_screen_intact() {
    terminal_settings.flags &= static_cast<uint8_t>(~terminal_screen_intact);
}

AfterEscape resume_terminal() {
    return AfterEscape::back_to_terminal;
}

// Gives back the serial interrupt vectors; the next CONNECT takes them again through
// sys_port_open.
AfterEscape close_connection() {
    sys_port_restore();
    return AfterEscape::end_connection;
}

AfterEscape status() {
    sys_show_text_block(escape_services.status_text());
    wait_for_space();
    clear_screen_intact();
    return AfterEscape::back_to_terminal;
}

AfterEscape send_break() {
    sys_send_break();
    return AfterEscape::back_to_terminal;
}

AfterEscape toggle_mode_line() {
    terminal_settings.flags ^= terminal_mode_line;
    return AfterEscape::back_to_terminal;
}

// The connect loop reads the next command without entering the terminal, so the cleared flag still
// holds when that command resumes it.
AfterEscape help() {
    sys_show_text_block(escape_help_text);
    dos::display_string("Command>$");  // 09h
    clear_screen_intact();
    return AfterEscape::next_key;
}

AfterEscape send_escape() {
    sys_port_output(terminal_settings.escape_character);
    return AfterEscape::back_to_terminal;
}

// Only the flag goes; the log stays open, so resume_logging can set it again.
AfterEscape quit_logging() {
    if (terminal_settings.flags & terminal_logging) {
        terminal_settings.flags &= static_cast<uint8_t>(~terminal_logging);
    } else {
        sys_beep();
    }
    return AfterEscape::back_to_terminal;
}

AfterEscape resume_logging() {
    if (session_log_open() && !(terminal_settings.flags & terminal_logging)) {
        terminal_settings.flags |= terminal_logging;
    } else {
        sys_beep();
    }
    return AfterEscape::back_to_terminal;
}

AfterEscape send_null() {
    sys_port_output(0);
    return AfterEscape::back_to_terminal;
}

AfterEscape push_to_interpreter() {
    escape_services.push_to_interpreter();
    wait_for_space();
    clear_screen_intact();
    return AfterEscape::back_to_terminal;
}

AfterEscape unknown() {
    sys_beep();
    return AfterEscape::back_to_terminal;
}

// In the order of EscapeCommand.
constexpr Action actions[] = {
    resume_terminal, close_connection, status,         send_break, toggle_mode_line,    help,
    send_escape,     quit_logging,     resume_logging, send_null,  push_to_interpreter, unknown};
// Catches a missing or extra entry, but not two in the wrong order.
static_assert(std::size(actions) == static_cast<size_t>(EscapeCommand::unknown) + 1);

}  // namespace

AfterEscape run_escape_command(uint8_t k) {
    const EscapeCommand command = escape_command_for(k, terminal_settings.escape_character);
    return actions[static_cast<size_t>(command)]();
}

}  // namespace tarnel
