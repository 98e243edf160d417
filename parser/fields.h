#pragma once
// The field parsers behind COMND, one per function code. Parse errors of keyword fields do not
// return (they re-prompt); the others report failure to COMND.

#include <cstddef>
#include <cstdint>

#include "parser/keyword_table.h"
#include "platform/dos/fcb.h"

namespace tarnel {

uint16_t parse_keyword(const KeywordTable& table, const char* help);
bool parse_file_spec(dos::Fcb& fcb, const char* help);
bool parse_confirm();
// Stores at most room characters; the rest of the text is taken from the line but not kept.
uint8_t parse_text(uint8_t* buffer, size_t room, const char* help);

// The eleven name-and-extension positions of a file control block, numbered 0 to 10: the name
// first, then the extension.
constexpr uint8_t name_size = 8;
constexpr uint8_t name_and_extension_size = 11;
inline char& name_position(dos::Fcb& fcb, uint8_t i) {
    return i < name_size ? fcb.name[i] : fcb.extension[i - name_size];
}

// File-name completion of a file field (ESC): store is the first name-and-extension position
// not yet typed, dot_typed whether the user typed the dot.
void complete_file_name(dos::Fcb& fcb, uint8_t store, bool dot_typed);

}  // namespace tarnel
