/*
 * Binds the words typed after a SET keyword to the numbers kept in the settings, and finds the
 * word again from a number. The entry arrays are private to this file; the tables at the end pair
 * each with its length and are what other files use. Since the numbers are stored as they stand
 * here, changing one changes what the code that reads the setting sees.
 */
#include "app/set_tables.h"

#include <iterator>

#include "core/settings.h"

namespace tarnel {

namespace {

constexpr KeywordEntry on_off_entries[] = {{"OFF", 0}, {"ON", 1}};

// The codes are those of the rate table: "45.5" is 0, "38400" is 15.
constexpr KeywordEntry baud_entries[] = {{"110", 3},  {"1200", 8},   {"134.5", 4}, {"150", 5},
                                         {"1800", 9}, {"19200", 14}, {"2000", 10}, {"2400", 11},
                                         {"300", 6},  {"38400", 15}, {"45.5", 0},  {"4800", 12},
                                         {"50", 1},   {"600", 7},    {"75", 2},    {"9600", 13}};

// The value is the number of check characters, 1 to 3, which is also the digit the word begins
// with.
constexpr KeywordEntry block_check_entries[] = {
    {"1-CHARACTER-CHECKSUM", 1}, {"2-CHARACTER-CHECKSUM", 2}, {"3-CHARACTER-CRC-CCITT", 3}};

constexpr KeywordEntry destination_entries[] = {
    {"DISK", destination_disk}, {"PRINTER", destination_printer}, {"SCREEN", destination_screen}};

constexpr KeywordEntry eof_entries[] = {{"CTRL-Z", 1}, {"NOCTRL-Z", 0}};

// Both characters share one value, XON in the high byte and XOFF in the low one; with the ASCII
// codes 0x11 and 0x13 that is 0x1113. NONE must stay 0, because set_flow_control takes any other
// value as flow control on.
constexpr KeywordEntry flow_entries[] = {
    {"NONE", 0}, {"XON/XOFF", static_cast<uint16_t>(xon_char << 8 | xoff_char)}};

// Each value is the code of the handshake character itself, and 0 is free to mean NONE, which
// set_handshake tests for.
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

// A const object at namespace scope is normally local to its file; the extern declarations in
// app/set_tables.h make these visible elsewhere, so that include must stay.
const KeywordTable on_off_table = {on_off_entries, std::size(on_off_entries)};
const KeywordTable baud_table = {baud_entries, std::size(baud_entries)};
const KeywordTable block_check_table = {block_check_entries, std::size(block_check_entries)};
const KeywordTable destination_table = {destination_entries, std::size(destination_entries)};
const KeywordTable eof_table = {eof_entries, std::size(eof_entries)};
const KeywordTable flow_table = {flow_entries, std::size(flow_entries)};
const KeywordTable handshake_table = {handshake_entries, std::size(handshake_entries)};
const KeywordTable incomplete_table = {incomplete_entries, std::size(incomplete_entries)};
const KeywordTable parity_table = {parity_entries, std::size(parity_entries)};

// The search runs from value to word, the reverse of parsing: 13 in handshake_table gives "CR". A
// caller must be ready for nullptr when a setting holds a number the table lacks.
const char* keyword_for_value(const KeywordTable& table, uint16_t value) {
    for (uint8_t i = 0; i < table.count; ++i) {
        if (table.entries[i].value == value) {
            return table.entries[i].text;
        }
    }
    return nullptr;
}

}  // namespace tarnel
