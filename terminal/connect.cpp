#include "core/keyboard_end.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/escape_commands.h"
#include "terminal/session_log.h"
#include "terminal/terminal_commands.h"

namespace tarnel {

namespace {

// A control character or one of 80h and above shows as "Control-" and the character 40h above.
void show_escape_character(uint8_t c) {
    if (c < 0x20 || c >= 0x80) {
        dos::display_string("Control-$");                   // 09h
        dos::display_char(static_cast<uint8_t>(c + 0x40));  // 02h
    } else {
        dos::display_char(c);  // 02h
    }
}

void announce_connection() {
    dos::display_string("\r\n\r\n[Connecting to host, type $");  // 09h
    show_escape_character(settings.escape_char);
    dos::display_string(" C to return to PC]\r\n\r\n\r\n$");  // 09h
}

// Only the mode line survives from the last connection; the key fields are SET KEY's.
void fill_terminal_settings() {
    TerminalSettings& block = terminal_settings;
    block.flags =
        static_cast<uint8_t>((block.flags & terminal_mode_line) | terminal_key_redefinition);
    if (settings.debug) {
        block.flags |= terminal_debug;
    }
    if (settings.heath19) {
        block.flags |= terminal_heath19;
    }
    if (current_port().local_echo) {
        block.flags |= terminal_local_echo;
    }
    if (session_log_open()) {
        block.flags |= terminal_logging;
    }
    block.log_character = log_character;
    block.escape_character = settings.escape_char;
}

// Nothing once the keyboard has ended.
std::optional<uint8_t> wait_for_key() {
    for (;;) {
        if (const auto key = dos::direct_console_input()) {  // 06h
            return key;
        }
        if (keyboard_ended()) {
            return std::nullopt;
        }
    }
}

// The terminal or an escape command came back because the keyboard has ended: no key can end
// the connection any more, so the program ends as EXIT would.
bool end_as_exit() {
    close_session_log_on_exit();
    process.exit_requested = 1;
    return true;
}

}  // namespace

bool handle_connect() {
    if (!comnd_read_confirm()) {
        return false;
    }
    announce_connection();
    fill_terminal_settings();
    sys_port_open();
    for (;;) {
        sys_terminal(terminal_settings);
        terminal_settings.flags |= terminal_screen_intact;
        AfterEscape after = AfterEscape::next_key;
        while (after == AfterEscape::next_key) {
            const std::optional<uint8_t> key = wait_for_key();
            if (!key) {
                return end_as_exit();
            }
            after = run_escape_command(*key);
        }
        if (after == AfterEscape::end_connection) {
            return true;
        }
    }
}

}  // namespace tarnel
