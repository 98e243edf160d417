// The Rainbow terminal: what arrives goes through the sequence watchers to the console's
// VT100 screen, the log and the printer; what is typed is translated and sent, until the
// plain escape character is typed. While the line is lost, typed keys are dropped.

#include "core/keyboard_end.h"
#include "core/line_notice.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/key_codes.h"
#include "system/rainbow/rainbow_build.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

namespace {

// False when nothing had arrived.
bool show_received(const TerminalSettings& block) {
    std::optional<uint8_t> received = sys_port_input();
    if (!received) {
        return false;
    }
    const uint8_t c = *received & 0x7F;
    if (rolled_back()) {
        roll_forward_to_the_host_screen();  // what arrives goes where the host puts it
    }
    watch_sequences(c);
    show_on_screen(c);
    if ((block.flags & terminal_logging) && block.log_character != nullptr) {
        block.log_character(c);
    }
    if (terminal_state.printer_echo) {
        dos::printer_output(c);  // 05h
    }
    return true;
}

bool leaves_terminal(uint16_t code, const TerminalSettings& block) {
    return (code & rainbow::function_key) == 0 && (code & 0xFF) == block.escape_character;
}

}  // namespace

void sys_terminal(const TerminalSettings& settings_block) {
    const TerminalSettings block = settings_block;
    if (terminal_state.used) {
        if ((block.flags & terminal_screen_intact) == 0) {
            put_saved_screen_back();
        }
        give_host_rendition_back();
    }
    terminal_state.used = true;
    LineNotice notice;
    for (;;) {
        const bool shown = show_received(block);
        const bool gone = notice.line_gone();
        std::optional<uint16_t> key = typed_key();
        if (!key) {
            // Looked at only while the line is quiet too: the look costs a DOS call.
            if (!shown && keyboard_ended()) {
                save_screen();
                return;
            }
            continue;
        }
        if (leaves_terminal(*key, block)) {
            save_screen();
            keep_host_rendition();
            return;
        }
        if (!gone) {
            translate_and_send(*key, block);
        }
    }
}

}  // namespace tarnel
