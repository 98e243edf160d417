#pragma once
// A table of keywords a keyword field may hold, in ascending ASCII order (an entry that is the
// beginning of another comes first). In a command table the value selects a handler; in a value
// table it is a code the caller interprets.

#include <cstdint>

namespace tarnel {

struct KeywordEntry {
    const char* text;  // upper case, no blanks
    uint16_t value;
};

struct KeywordTable {
    const KeywordEntry* entries;
    uint8_t count;
};

}  // namespace tarnel
