/*
 * Runs a terminal session as one polling loop: each pass takes at most one received character,
 * asks about the line, then takes at most one key. Logging and local echo follow the flags of the
 * settings block.
 */
#include "system/plain/plain_terminal.h"

#include "core/keyboard_end.h"
#include "core/line_notice.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

// False when nothing had arrived.
bool take_received(const TerminalSettings& block, ShowReceived show) {
    std::optional<uint8_t> c = sys_port_input();
    if (!c) {
        return false;
    }
    // A received C1h is shown as 41h, while the log gets C1h.
    show(*c & 0x7F);
    if ((block.flags & terminal_logging) && block.log_character != nullptr) {
        block.log_character(*c);
    }
    return true;
}

}  // namespace

void run_plain_terminal(const TerminalSettings& settings_block, ShowReceived show) {
    const TerminalSettings block = settings_block;
    LineNotice notice;
    for (;;) {
        const bool taken = take_received(block, show);
        const bool gone = notice.line_gone();
        std::optional<uint8_t> key = dos::direct_console_input();  // 06h
        if (!key) {
            // Looked at only while the line is quiet too: the look costs a DOS call.
            if (!taken && keyboard_ended()) {
                return;
            }
            continue;
        }
        // Tested before the lost-line check, so the escape character still ends the session when
        // the line is gone.
        if (*key == block.escape_character) {
            return;
        }
        if (gone) {
            continue;
        }
        sys_port_output(*key | 0x80);
        if (block.flags & terminal_local_echo) {
            dos::direct_console_output(*key);  // 06h
        }
    }
}

}  // namespace tarnel
