#pragma once
// The macros: a name table (a keyword table whose values are macro numbers) with a limited
// storage, and the bodies, each a length byte and that many characters. Nothing is ever freed.

#include <cstddef>
#include <cstdint>

#include "parser/keyword_table.h"

namespace tarnel {

constexpr uint8_t macro_name_storage = 100;  // free bytes of the name table at start
constexpr uint16_t macro_limit = 20;         // DEFINE commands that may store a macro
constexpr size_t macro_body_store_size = 2000;
constexpr size_t macro_text_size = 99;  // a DEFINE text: name, blank, body

enum class DefineResult { stored, too_many, no_room };

// Stores body (commas become carriage returns) under name, which must already be upper case.
// A name given again keeps its entry and takes the new body's number.
DefineResult define_macro(const uint8_t* name, uint8_t name_length, const uint8_t* body,
                          uint8_t body_length);

const KeywordTable& macro_name_table();

// The body of a macro number: its length byte, then its characters.
const uint8_t* macro_body(uint16_t number);

uint16_t macro_count();
uint8_t macro_free_bytes();

void reset_macros();

}  // namespace tarnel
