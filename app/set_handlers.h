#pragma once
// The handlers of the SET keywords. Each parses its value and the end of the line before it
// changes anything; SET reports success whatever they return.

#include <cstdint>

#include "parser/keyword_table.h"

namespace tarnel {

bool set_baud();
bool set_bell();
bool set_block_check();
bool set_debug();
bool set_default_disk();
bool set_destination();
bool set_end_of_line();
bool set_eof();
bool set_escape();
bool set_flow_control();
bool set_handshake();
bool set_heath19();
bool set_incomplete();
bool set_local_echo();
bool set_parity();
bool set_port();
bool set_prompt();
bool set_receive();
bool set_remote();
bool set_send();
bool set_take_echo();
bool set_timer();
bool set_warning();

// A keyword of table followed by the end of the line; false (nothing shown) when either fails.
bool read_value(const KeywordTable& table, uint16_t& value);

}  // namespace tarnel
