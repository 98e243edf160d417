#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "protocol/packet_debug.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "protocol/transfer_events.h"

namespace tarnel {

PacketLine packet_line;

namespace {

enum class LineEnd { complete, restart, failed };

void start_line(uint8_t first) {
    packet_line.chars[0] = first;
    packet_line.length = 1;
}

constexpr int no_handshake = -1;  // no character is one

// Until the handshake character (complete) or a mark, which starts a new line (restart).
// After the end-of-line this waits for the handshake; before a line, for the mark alone.
LineEnd wait_for_mark_or(int handshake) {
    for (;;) {
        const auto c = wait_for_character();
        if (!c) {
            return LineEnd::failed;
        }
        if (*c == handshake) {
            return LineEnd::complete;
        }
        if (*c == settings.receive_start) {
            start_line(*c);
            return LineEnd::restart;
        }
    }
}

bool wait_for_mark() {
    return wait_for_mark_or(no_handshake) == LineEnd::restart;
}

// Stores characters up to the end-of-line. A mark starts the line again; a 120th character
// after the mark that is not the end-of-line starts it again with that character.
bool collect_line() {
    for (;;) {
        const auto c = wait_for_character();
        if (!c) {
            return false;
        }
        if (*c == settings.receive_start) {
            start_line(*c);
        } else if (*c == settings.receive_eol) {
            packet_line.chars[packet_line.length++] = *c;
            if (!current_port().handshake) {
                return true;
            }
            const LineEnd end = wait_for_mark_or(current_port().handshake_char);
            if (end != LineEnd::restart) {
                return end == LineEnd::complete;
            }
        } else if (packet_line.length == max_line_body + 1) {
            start_line(*c);
        } else {
            packet_line.chars[packet_line.length++] = *c;
        }
    }
}

void user_intervention() {
    send_error_packet("User intervention$");
    protocol_state.transfer_state = 'A';
}

bool after_line(uint8_t flag_on_entry) {
    const uint8_t flag = process.interrupt_flag;
    if (flag == flag_on_entry) {
        return true;
    }
    if (flag == 'E') {
        user_intervention();
        return false;
    }
    transfer_events.interrupt_notice();
    return true;
}

bool after_failed_wait(uint8_t flag_on_entry) {
    const uint8_t flag = process.interrupt_flag;
    if (line_lost) {
        abort_transfer();
    } else if (flag == 'C') {
        protocol_state.transfer_state = 'A';
    } else if (flag == 'E') {
        user_intervention();
    } else if (flag != flag_on_entry) {
        transfer_events.interrupt_notice();
    }
    return false;
}

}  // namespace

bool read_packet_line() {
    const uint8_t flag_on_entry = process.interrupt_flag;
    packet_line.length = 0;
    if (!wait_for_mark() || !collect_line()) {
        return after_failed_wait(flag_on_entry);
    }
    if (settings.debug) {
        show_debug_packet(transfer_events.debug_receive_line, "Rpack:  $", packet_line.chars,
                          packet_line.length);
    }
    return after_line(flag_on_entry);
}

}  // namespace tarnel
