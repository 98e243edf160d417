#include <iterator>

#include "core/system_layer.h"
#include "parser/keyword_table.h"

namespace tarnel {

namespace {

// The firmware's key codes of the keys SET KEY can name, in the order the Rainbow lists them
// (the parser only needs a key's first letter placed in order, and all begin with F to S).
constexpr KeywordEntry key_names[] = {
    {"F4", 0x105},
    {"F5", 0x165},
    {"F6", 0x107},
    {"F7", 0x109},
    {"F8", 0x10B},
    {"F9", 0x10D},
    {"F10", 0x10F},
    {"F11", 0x1B},
    {"F12", 0x08},
    {"F13", 0x0A},
    {"F14", 0x111},
    {"F17", 0x113},
    {"F18", 0x115},
    {"F19", 0x117},
    {"F20", 0x119},
    {"FIND", 0x11B},
    {"INSERTHERE", 0x11D},
    {"REMOVE", 0x11F},
    {"SCAN", scan_key_value},
    {"SELECT", 0x121},
};

constexpr KeywordTable rainbow_key_names = {key_names, std::size(key_names)};

}  // namespace

const char* const machine_name = "Rainbow$";
const KeywordTable& key_name_table = rainbow_key_names;

}  // namespace tarnel
