#include "platform/dos/control_c.h"
#include "platform/dos/machine.h"
#include "platform/host/activity.h"

namespace dos {

namespace {

constexpr uint8_t control_c = 0x03;

uint8_t wait_for_key() {
    std::optional<uint8_t> key = console().wait_key();
    if (!key) {
        end_of_input();
    }
    return *key;
}

// 01h and 08h: a Control-C pending or read is reported and the read starts again.
uint8_t wait_for_key_checked() {
    for (;;) {
        check_control_c();
        uint8_t key = wait_for_key();
        if (key != control_c) {
            return key;
        }
        control_c_detected();
    }
}

// Output counts as the program being at work even where a console in front of the host's
// holds it back (an escape sequence still coming): a build that shows what it took from a
// buffer of its own is busy, not idle.
void write_byte(uint8_t c) {
    host::note_activity();
    console().write(&c, 1);
}

}  // namespace

uint8_t read_char_echo() {  // 01h
    uint8_t key = wait_for_key_checked();
    write_byte(key);
    return key;
}

void display_char(uint8_t c) {  // 02h
    check_control_c();
    write_byte(c);
}

// A keyboard merely at its end keeps answering "no key" here, as MS-DOS's does.
std::optional<uint8_t> direct_console_input() {  // 06h, DL = FFh
    std::optional<uint8_t> key = console().poll_key();
    if (!key) {
        if (machine().host->end_requested()) {
            end_of_input();
        }
        // From a keyboard that has ended no key will come: the program hears so at once
        // instead of after a wait for one.
        if (!console().input_ended()) {
            idle();
        } else {
            note_event_end();
        }
    }
    return key;
}

void direct_console_output(uint8_t c) {  // 06h
    write_byte(c);
}

uint8_t read_char_raw() {  // 07h
    return wait_for_key();
}

uint8_t read_char_checked() {  // 08h
    return wait_for_key_checked();
}

void fast_console_output(uint8_t c) {  // interrupt 29h
    write_byte(c);
}

bool input_status() {  // 0Bh
    check_control_c();
    return console().key_waiting();
}

void display_string(const char* dollar_text) {  // 09h
    check_control_c();
    size_t length = 0;
    while (dollar_text[length] != '$') {
        ++length;
    }
    host::note_activity();
    console().write(reinterpret_cast<const uint8_t*>(dollar_text), length);
}

}  // namespace dos
