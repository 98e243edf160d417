#pragma once
// The machine-dependent operations the common code calls. Each program links exactly one
// build of them (system/generic, system/rainbow, system/hp150); tests link their own.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/terminal_settings.h"

namespace tarnel {

struct KeywordTable;

// A text with a start and a length.
struct CountedText {
    const uint8_t* text;
    size_t length;
};

// Build data.
extern const char* const machine_name;
extern const KeywordTable& key_name_table;
// The value of SCAN in key_name_table: no key of its own, SET KEY asks for a code.
constexpr uint16_t scan_key_value = 0xFFFF;

// State shared with the common code. waiting_count is changed by the Rainbow build's receive
// interrupt, so it and the flags are atomic-sized single stores; nothing is locked.
extern volatile uint16_t waiting_count;
extern volatile uint8_t xoff_sent;
extern volatile uint8_t xoff_received;
// Set by a build when its port reports that the line is lost (its far end has gone), cleared
// when the port works again. sys_port_input then finds nothing waiting, and every wait on the
// line ends.
extern volatile uint8_t line_lost;

void reset_system_state();

void sys_startup();
CountedText sys_key_definition_text(const TerminalSettings& block);
void sys_flush_port_input();
void sys_clear_line();
bool sys_port_output(uint8_t c);
void sys_clear_screen();
void sys_home_cursor();
void sys_show_status_text(const char* dollar_text);
void sys_clear_status_line();
void sys_show_text_block(const char* zero_text);
void sys_set_baud();
void sys_read_baud();
std::optional<uint8_t> sys_port_input();
void sys_send_break();
void sys_position_cursor(int row, int column);
void sys_erase_char();
void sys_erase_typed_line();
void sys_set_port();
void sys_set_heath19();
void sys_port_open();
void sys_port_restore();
void sys_beep();
void sys_terminal(const TerminalSettings& block);

// The character to put on the line for c under the given parity code.
uint8_t apply_parity(uint8_t c, uint8_t parity);

// The flow-control wait before sending: while XON/XOFF is in force and the host has sent XOFF,
// poll xoff_received at most 65536 times, then clear it and send all the same.
void wait_for_xon();

}  // namespace tarnel
