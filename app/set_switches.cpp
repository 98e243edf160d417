// The SET keywords that store one value from a keyword table.

#include "app/set_handlers.h"
#include "app/set_tables.h"
#include "core/settings.h"
#include "parser/parser.h"

namespace tarnel {

namespace {

// The narrowing to a byte loses nothing with the tables passed in this file as long as their
// values stay below 256. On failure the field keeps its old value.
bool set_flag(const KeywordTable& table, uint8_t& field) {
    uint16_t value = 0;
    if (!read_value(table, value)) {
        return false;
    }
    field = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

// The keyword goes into a local first and reaches value only after the end of the line has been
// read too, so a line with something extra after a good keyword leaves the caller's variable
// alone.
bool read_value(const KeywordTable& table, uint16_t& value) {
    uint16_t read = 0;
    if (!comnd_read_keyword(table, nullptr, read) || !comnd_read_confirm()) {
        return false;
    }
    value = read;
    return true;
}

bool set_bell() {
    return set_flag(on_off_table, settings.bell);
}
bool set_debug() {
    return set_flag(on_off_table, settings.debug);
}
bool set_eof() {
    return set_flag(eof_table, settings.eof_ctrl_z);
}
bool set_incomplete() {
    return set_flag(incomplete_table, settings.discard_incomplete);
}
bool set_remote() {
    return set_flag(on_off_table, settings.remote);
}
bool set_take_echo() {
    return set_flag(on_off_table, settings.take_echo);
}
bool set_timer() {
    return set_flag(on_off_table, settings.timer);
}
bool set_warning() {
    return set_flag(on_off_table, settings.warning);
}

// The choice is kept in block_check_setting and copied to block_check, the field STATUS shows;
// without the copy STATUS would not show the choice at once.
bool set_block_check() {
    if (!set_flag(block_check_table, settings.block_check_setting)) {
        return false;
    }
    settings.block_check = settings.block_check_setting;
    return true;
}

// to_screen is derived from destination and must change with it: SCREEN sets it, DISK and PRINTER
// clear it.
bool set_destination() {
    if (!set_flag(destination_table, settings.destination)) {
        return false;
    }
    settings.to_screen = settings.destination == destination_screen;
    return true;
}

}  // namespace tarnel
