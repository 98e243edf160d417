#include "app/macro_table.h"

#include <algorithm>
#include <cstring>

namespace tarnel {

namespace {

constexpr size_t entry_overhead = 4;             // length, "$" and the 16-bit value beside the name
constexpr size_t entry_limit = 1 + macro_limit;  // the built-in IBM and one per DEFINE at most
// Every name stored leaves its length plus 4 out of the 100 free bytes, so all names together
// hold fewer than 100 characters; each also takes a NUL here.
constexpr size_t name_pool_size = sizeof "IBM" + macro_name_storage + macro_limit;

constexpr uint8_t ibm_body[] =
    "\x4F"
    "set timer on\r"
    "set parity mark\r"
    "set local-echo on\r"
    "set handshake xon\r"
    "set flow none\r";
static_assert(sizeof ibm_body == 1 + 0x4F + 1);  // length byte, 79 characters, NUL

// The longest DEFINE text leaves a body two characters shorter (a name and its blank).
static_assert(macro_limit * (1 + macro_text_size - 2) <= macro_body_store_size);

struct MacroTable {
    KeywordEntry entries[entry_limit] = {{"IBM", 0}};
    KeywordTable names = {entries, 1};
    char name_pool[name_pool_size] = {};
    size_t name_pool_used = 0;
    uint8_t free_bytes = macro_name_storage;
    uint16_t count = 0;
    const uint8_t* bodies[1 + macro_limit] = {ibm_body};
    uint8_t body_store[macro_body_store_size] = {};
    size_t next_free = 0;
};

MacroTable macros;

const uint8_t* store_body(const uint8_t* body, uint8_t length) {
    uint8_t* stored = macros.body_store + macros.next_free;
    stored[0] = length;
    std::replace_copy(body, body + length, stored + 1, ',', '\r');
    macros.next_free += 1 + length;
    return stored;
}

const char* store_name(const uint8_t* name, uint8_t length) {
    char* stored = macros.name_pool + macros.name_pool_used;
    std::memcpy(stored, name, length);
    stored[length] = '\0';
    macros.name_pool_used += length + 1;
    return stored;
}

// Negative when the new name sorts before the entry, 0 for the same name, positive after it.
// Bytes are compared over the shorter length; then the shorter name sorts first.
int compare_name(const uint8_t* name, uint8_t length, const char* entry) {
    const size_t entry_length = std::strlen(entry);
    const size_t common = std::min<size_t>(length, entry_length);
    int c = std::memcmp(name, entry, common);
    if (c != 0) {
        return c;
    }
    return static_cast<int>(length) - static_cast<int>(entry_length);
}

void insert_name(const uint8_t* name, uint8_t length, uint16_t number) {
    KeywordEntry* entries = macros.entries;
    uint8_t& count = macros.names.count;
    uint8_t at = 0;
    while (at < count) {
        int c = compare_name(name, length, entries[at].text);
        if (c == 0) {
            entries[at].value = number;
            return;
        }
        if (c < 0) {
            break;
        }
        ++at;
    }
    std::copy_backward(entries + at, entries + count, entries + count + 1);
    entries[at] = {store_name(name, length), number};
    ++count;
}

}  // namespace

DefineResult define_macro(const uint8_t* name, uint8_t name_length, const uint8_t* body,
                          uint8_t body_length) {
    if (macros.count >= macro_limit) {
        return DefineResult::too_many;
    }
    // An entry is taken only when at least one byte stays free after it.
    if (name_length + entry_overhead >= macros.free_bytes ||
        macros.next_free + 1 + body_length > macro_body_store_size) {
        return DefineResult::no_room;
    }
    macros.free_bytes -= static_cast<uint8_t>(name_length + entry_overhead);
    const uint16_t number = ++macros.count;
    macros.bodies[number] = store_body(body, body_length);
    insert_name(name, name_length, number);
    return DefineResult::stored;
}

const KeywordTable& macro_name_table() {
    return macros.names;
}

const uint8_t* macro_body(uint16_t number) {
    return number <= macros.count ? macros.bodies[number] : ibm_body;
}

uint16_t macro_count() {
    return macros.count;
}

uint8_t macro_free_bytes() {
    return macros.free_bytes;
}

void reset_macros() {
    macros = MacroTable{};
    macros.names.entries = macros.entries;  // the copy must point at its own entries
}

}  // namespace tarnel
