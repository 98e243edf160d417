#include "settings/set_tables.h"

#include <cstddef>

#include "settings/settings.h"

namespace tarnel {

namespace {

template <std::size_t n>
constexpr KeywordTable table_of(const KeywordEntry (&entries)[n]) {
    static_assert(n <= 255);
    return {entries, static_cast<uint8_t>(n)};
}

constexpr KeywordEntry on_off_entries[] = {{"OFF", 0}, {"ON", 1}};

// The codes are those of the rate table: "45.5" is 0, "38400" is 15.
constexpr KeywordEntry baud_entries[] = {{"110", 3},  {"1200", 8},   {"134.5", 4}, {"150", 5},
                                         {"1800", 9}, {"19200", 14}, {"2000", 10}, {"2400", 11},
                                         {"300", 6},  {"38400", 15}, {"45.5", 0},  {"4800", 12},
                                         {"50", 1},   {"600", 7},    {"75", 2},    {"9600", 13}};

constexpr KeywordEntry block_check_entries[] = {
    {"1-CHARACTER-CHECKSUM", 1}, {"2-CHARACTER-CHECKSUM", 2}, {"3-CHARACTER-CRC-CCITT", 3}};

constexpr KeywordEntry destination_entries[] = {
    {"DISK", destination_disk}, {"PRINTER", destination_printer}, {"SCREEN", destination_screen}};

constexpr KeywordEntry eof_entries[] = {{"CTRL-Z", 1}, {"NOCTRL-Z", 0}};

constexpr KeywordEntry flow_entries[] = {
    {"NONE", 0}, {"XON/XOFF", static_cast<uint16_t>(xon_char << 8 | xoff_char)}};

constexpr KeywordEntry handshake_entries[] = {{"BELL", 7},      {"CR", 13},  {"ESC", 27},
                                              {"LF", 10},       {"NONE", 0}, {"XOFF", xoff_char},
                                              {"XON", xon_char}};

constexpr KeywordEntry incomplete_entries[] = {{"DISCARD", 1}, {"KEEP", 0}};

constexpr KeywordEntry parity_entries[] = {{"EVEN", parity_even},
                                           {"MARK", parity_mark},
                                           {"NONE", parity_none},
                                           {"ODD", parity_odd},
                                           {"SPACE", parity_space}};

}  // namespace

const KeywordTable on_off_table = table_of(on_off_entries);
const KeywordTable baud_table = table_of(baud_entries);
const KeywordTable block_check_table = table_of(block_check_entries);
const KeywordTable destination_table = table_of(destination_entries);
const KeywordTable eof_table = table_of(eof_entries);
const KeywordTable flow_table = table_of(flow_entries);
const KeywordTable handshake_table = table_of(handshake_entries);
const KeywordTable incomplete_table = table_of(incomplete_entries);
const KeywordTable parity_table = table_of(parity_entries);

const char* keyword_for_value(const KeywordTable& table, uint16_t value) {
    for (uint8_t i = 0; i < table.count; ++i) {
        if (table.entries[i].value == value) {
            return table.entries[i].text;
        }
    }
    return nullptr;
}

}  // namespace tarnel
