// SHOW KEY's description: the code of the key pressed and its definition.

#include <charconv>
#include <cstring>

#include "core/system_layer.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr char scan_label[] = "  Scan code: ";
constexpr char definition_label[] = "\r\n  Definition: ";

// Filled from the start at each call. The labels take 13 and 16 bytes and a 16-bit code at most 5
// digits, which fits in the 64; the 255 is the longest definition a length byte can count.
uint8_t description[64 + 255];

// Polls until a key comes; there is no other way out.
uint16_t wait_for_key() {
    for (;;) {
        if (std::optional<uint16_t> code = typed_key()) {
            return *code;
        }
    }
}

size_t append(size_t at, const void* bytes, size_t count) {
    std::memcpy(description + at, bytes, count);
    return at + count;
}

}  // namespace

CountedText sys_key_definition_text(const TerminalSettings& block) {
    const uint16_t code = wait_for_key();
    size_t length = append(0, scan_label, sizeof scan_label - 1);
    char digits[8];
    const char* end = std::to_chars(digits, digits + sizeof digits, code).ptr;
    length = append(length, digits, static_cast<size_t>(end - digits));
    length = append(length, definition_label, sizeof definition_label - 1);
    // A key without a definition leaves the label with nothing after it.
    if (const uint8_t* definition = find_definition(block, code)) {
        length = append(length, definition + 1, definition[0]);
    }
    return {description, length};
}

}  // namespace tarnel
