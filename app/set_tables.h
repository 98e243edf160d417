#pragma once
// The value tables of SET, in ASCII order. STATUS shows its keyword items through the same
// tables, so the words shown are the words the user types.

#include <cstdint>

#include "parser/keyword_table.h"

namespace tarnel {

extern const KeywordTable on_off_table;
extern const KeywordTable baud_table;
extern const KeywordTable block_check_table;
extern const KeywordTable destination_table;
extern const KeywordTable eof_table;
extern const KeywordTable flow_table;
extern const KeywordTable handshake_table;
extern const KeywordTable incomplete_table;
extern const KeywordTable parity_table;

// The keyword of the first entry whose value is value, or nullptr.
const char* keyword_for_value(const KeywordTable& table, uint16_t value);

}  // namespace tarnel
