#pragma once
// The parser's own state and the steps its field parsers share: the line being parsed, taking
// the next character of a field, and the two restarts. Only the parser's files use this.

#include <cstdint>

#include "parser/parser.h"

namespace tarnel {

constexpr uint8_t control_c = 0x03;
constexpr uint8_t bell = 0x07;
constexpr uint8_t backspace = 0x08;
constexpr uint8_t tab = 0x09;
constexpr uint8_t line_feed = 0x0A;
constexpr uint8_t form_feed = 0x0C;
constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t control_u = 0x15;
constexpr uint8_t control_w = 0x17;
constexpr uint8_t escape = 0x1B;
constexpr uint8_t delete_key = 0x7F;

// The line holds at most command_line_size characters, the last place kept for the terminator
// that completes it.
constexpr uint8_t line_text_room = command_line_size - 1;

struct CommandLine {
    uint8_t text[command_line_size] = {};
    uint8_t end = 0;       // where the next character read is stored
    uint8_t position = 0;  // the next character the field parser takes
    bool skip_blanks = true;
    const char* prompt = "$";
};

extern CommandLine command_line;

// Thrown from inside a field when a Control-C comes from the keyboard; COMND catches it and fails.
struct ComndInterrupted {};

bool is_blank(uint8_t c);

// A letter in upper case, any other character as it is.
inline uint8_t upper_case(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
}

// One character from the command source: the top of the take stack (which echoes by itself),
// or the keyboard (a TAB handed on as a blank; a Control-C echoed, shown as "^C" and thrown as
// ComndInterrupted).
struct SourceChar {
    uint8_t c;
    bool typed;            // from the keyboard, echoed by the reader with echo_typed
    uint8_t as_typed = 0;  // before a TAB became a blank
};
SourceChar read_source_character();

// The program's own echo of a typed key: backspace not at all, a control character other than
// carriage return, line feed and TAB as a blank.
void echo_typed(SourceChar c);

// Reads characters into the line until a line terminator, applying the editing keys (which
// restart the parse).
void read_line();

bool is_line_terminator(uint8_t c);  // "?", carriage return, line feed, form feed

// Appends c to the line and shows it (completion); false when the line is full.
bool append_shown(uint8_t c);

enum class FieldClass { plain, blank, escape, line_end };
struct FieldChar {
    FieldClass kind;
    uint8_t c;
};

// The next character at the parse position, reading more of the line when all has been taken.
// Blanks are passed over while skip_blanks is on; line terminators stay in the line.
FieldChar take_field_char();

// Takes the character just consumed (an ESC at the end of the line) out of the line.
void drop_consumed_char();
// Takes the line terminator at the parse position (a "?") out of the line.
void drop_terminator();

void ring_bell();
void show_text(const char* dollar_text);
void show_line_char(uint8_t c);

// Shows CR LF, the prompt and the line (after help output), so typing goes on where it was.
void reshow();

// The line keeps its text and is parsed again from its start.
[[noreturn]] void reparse();
// reprompt() of parser.h: the line is emptied and the prompt shown again.

// Starts the line afresh (as Prompt does, without showing anything).
void empty_line();

}  // namespace tarnel
