/*
 * Stands in for the system layer and DOS services, so that protocol code runs against one global
 * machine. Port and keyboard input come from a single script whose front step decides which of the
 * two polls gets something. Each port poll also advances the clock, which in turn ends a running
 * event wait. Output goes to a log and, with cursor addressing on, to a screen array that tests
 * read by row. Tests call reset_all first, then fill the script.
 */
#include "tests/protocol/test_machine.h"

#include <cstring>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_frame.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace protocol_test {

TestMachine machine;

void TestMachine::reset() {
    *this = TestMachine{};
    // The fresh object's screen holds zero bytes, but row_text trims only blanks, so the array
    // must be filled with them.
    std::memset(screen, ' ', sizeof screen);
}

void TestMachine::arrive(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        script.push_back({ScriptStep::port, b, 0});
    }
}

void TestMachine::press(uint8_t key) {
    script.push_back({ScriptStep::key, key, 0});
}

void TestMachine::wait_polls(long polls) {
    script.push_back({ScriptStep::silence, 0, polls});
}

void TestMachine::set_time(int hours, int minutes, int seconds, int hundredths) {
    // For example, 0:01:02.03 becomes (1 * 60 + 2) * 100 + 3 = 6203.
    clock = ((hours * 60L + minutes) * 60 + seconds) * 100 + hundredths;
}

std::string TestMachine::row_text(int r) const {
    std::string text(screen[r], screen_columns);
    // On a blank row the search returns npos, and adding 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void TestMachine::write(uint8_t c) {
    // Logged before the cases below, so bells and characters beyond the right edge are in the log
    // too.
    console.push_back(static_cast<char>(c));
    if (!addressable) {
        return;
    }
    if (c == '\a') {
        return;
    }
    if (c == '\r') {
        column = 0;
    } else if (c == '\n') {
        // There is no scrolling: a line feed on the bottom row stays there. Text past column 79 is
        // dropped, not wrapped.
        row = row < screen_rows - 1 ? row + 1 : row;
    } else if (column < screen_columns) {
        screen[row][column++] = static_cast<char>(c);
    }
}

void reset_all() {
    tarnel::reset_settings();
    tarnel::reset_protocol_state();
    tarnel::reset_packets();
    tarnel::reset_transfer_counters();
    tarnel::reset_process_state();
    tarnel::reset_system_state();
    tarnel::repeat_prefix = '~';
    tarnel::encoder_state = {};
    tarnel::decoder_state = {};
    machine.reset();
}

std::vector<uint8_t> frame_of(uint8_t type, uint16_t sequence, const std::string& data) {
    // Uses the shared packet buffer and outgoing packet, so whatever a test had prepared there is
    // overwritten.
    std::memcpy(tarnel::packet_data, data.data(), data.size());
    tarnel::outgoing_packet.data_length = static_cast<uint16_t>(data.size());
    tarnel::outgoing_packet.sequence_number = sequence;
    tarnel::PacketFrame frame;
    tarnel::build_packet_frame(type, frame);
    return {frame.chars, frame.chars + frame.length};
}

}  // namespace protocol_test

using protocol_test::machine;
using protocol_test::ScriptStep;

namespace tarnel {

void transfer_file_abort() {
    ++machine.file_aborts;
}

void sys_flush_port_input() {
    ++machine.input_flushes;
}

bool sys_port_output(uint8_t c) {
    // With 2, two characters are accepted and counted down, then 0 refuses the rest. The default
    // -1 is never counted down and accepts without limit.
    if (machine.accept_outputs == 0) {
        return false;
    }
    if (machine.accept_outputs > 0) {
        --machine.accept_outputs;
    }
    machine.sent.push_back(c);
    return true;
}

std::optional<uint8_t> sys_port_input() {
    ++machine.clock;
    // Checked before the script, so the wait can end on the same poll that delivers a character.
    // Clearing the pointer makes it fire once and lets a new wait start.
    if (machine.event_flag != nullptr && machine.clock >= machine.event_end) {
        *machine.event_flag = static_cast<uint8_t>(*machine.event_flag | 0x80);
        machine.event_flag = nullptr;
    }
    auto& script = machine.script;
    if (script.empty()) {
        ++machine.idle_polls;
        return std::nullopt;
    }
    ScriptStep& step = script.front();
    if (step.kind == ScriptStep::silence) {
        // A silence of 3 uses up three empty polls, the last of which removes the step.
        if (--step.polls <= 0) {
            script.pop_front();
        }
        return std::nullopt;
    }
    if (step.kind == ScriptStep::key) {
        // The key stays at the front until console input takes it, and port bytes behind it wait
        // as well.
        return std::nullopt;
    }
    const uint8_t c = step.value;
    script.pop_front();
    return c;
}

void sys_clear_line() {
    if (!machine.addressable) {
        machine.console += "^U\r\n";
        return;
    }
    for (int c = machine.column; c < protocol_test::screen_columns; ++c) {
        machine.screen[machine.row][c] = ' ';
    }
}

void sys_clear_screen() {
    if (!machine.addressable) {
        machine.console += "\r\n";
        return;
    }
    std::memset(machine.screen, ' ', sizeof machine.screen);
    machine.row = machine.column = 0;
}

void sys_position_cursor(int row, int column) {
    // Recorded even without addressing, so tests can count the requests.
    machine.positions.emplace_back(row, column);
    if (machine.addressable) {
        machine.row = row;
        machine.column = column;
    }
}

void sys_home_cursor() {
    sys_position_cursor(0, 0);
}

void sys_show_status_text(const char* dollar_text) {
    sys_position_cursor(protocol_test::screen_rows - 1, 0);
    for (const char* c = dollar_text; *c != '$'; ++c) {
        machine.write(static_cast<uint8_t>(*c));
    }
}

void sys_clear_status_line() {
    sys_position_cursor(protocol_test::screen_rows - 1, 0);
    sys_clear_line();
}

}  // namespace tarnel

namespace dos {

Time get_time() {
    // Wraps at midnight, since a day has 8,640,000 hundredths.
    const long t = machine.clock % (24L * 60 * 60 * 100);
    return {static_cast<uint8_t>(t / 360000), static_cast<uint8_t>(t / 6000 % 60),
            static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
}

bool bios_event_wait(uint32_t microseconds, volatile uint8_t* flag) {
    // Only one wait can run at a time; a second request is refused and leaves the first untouched.
    if (machine.event_flag != nullptr) {
        return false;
    }
    machine.event_flag = flag;
    // Rounds up to whole clock steps: 10,001 microseconds take 2.
    machine.event_end = machine.clock + (microseconds + 9999) / 10000;
    return true;
}

void bios_cancel_event_wait() {
    machine.event_flag = nullptr;
}

std::optional<uint8_t> direct_console_input() {
    auto& script = machine.script;
    if (!script.empty()) {
        // A key behind port bytes or silence is not available yet; only port polls clear those
        // steps away.
        if (script.front().kind != ScriptStep::key) {
            return std::nullopt;
        }
        const uint8_t key = script.front().value;
        script.pop_front();
        return key;
    }
    // Idle port polls are counted only once the script is empty. At the limit a Return is
    // supplied, and the count restarts so the next one needs a full wait again.
    if (machine.idle_polls >= machine.idle_polls_before_return) {
        machine.ran_dry = true;
        machine.idle_polls = 0;
        return 13;
    }
    return std::nullopt;
}

void display_char(uint8_t c) {
    machine.write(c);
}

void display_string(const char* dollar_text) {
    for (const char* c = dollar_text; *c != '$'; ++c) {
        machine.write(static_cast<uint8_t>(*c));
    }
}

}  // namespace dos
