// COMND code 1: a keyword from a table, with abbreviations, "?" lists and ESC completion. The
// table's ascending order lets the match give up at the first entry that sorts after the typed
// letter, and judge an abbreviation by the entry that follows alone.

#include <cstring>

#include "parser/command_line.h"
#include "parser/fields.h"

namespace tarnel {

namespace {

uint8_t entry_length(const KeywordEntry& entry) {
    return static_cast<uint8_t>(std::strlen(entry.text));
}

uint8_t entry_letter(const KeywordEntry& entry, uint8_t k) {
    return static_cast<uint8_t>(entry.text[k]);
}

struct KeywordField {
    const KeywordTable& table;
    const char* help;
    uint8_t start;  // the field's first character in the line
};

// Whether entry begins with the n letters typed at the field's start.
bool begins_with_typed(const KeywordEntry& entry, const KeywordField& field, uint8_t n) {
    if (entry_length(entry) < n) {
        return false;
    }
    for (uint8_t k = 0; k < n; ++k) {
        if (entry_letter(entry, k) != upper_case(command_line.text[field.start + k])) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void invalid_command() {
    show_text("\r\n?Invalid command$");
    reprompt();
}

void show_entry(const KeywordEntry& entry) {
    show_line_char(tab);
    for (uint8_t k = 0; k < entry_length(entry); ++k) {
        show_line_char(entry_letter(entry, k));
    }
}

// The entries from first on that begin with the n typed letters.
[[noreturn]] void show_keyword_list(const KeywordField& field, uint8_t first, uint8_t n) {
    show_text(" One of the following:\r\n$");
    for (uint8_t i = first; i < field.table.count; ++i) {
        if (!begins_with_typed(field.table.entries[i], field, n)) {
            break;
        }
        show_entry(field.table.entries[i]);
    }
    drop_terminator();
    reshow();
    reparse();
}

// An empty field; returns only after an ESC, when the field is to be read again.
void empty_field(const KeywordField& field, FieldChar t) {
    if (t.kind == FieldClass::escape) {
        ring_bell();
        drop_consumed_char();
        return;
    }
    if (t.c == '?') {
        if (field.help == nullptr) {
            show_keyword_list(field, 0, 0);
        }
        show_text(field.help);
        drop_terminator();
        reshow();
        reparse();
    }
    if (t.kind == FieldClass::blank || t.c == carriage_return) {
        if (!parser_flags.empty_field_allowed) {
            show_text("\r\n?Invalid command or operand$");
        }
        reprompt();
    }
    invalid_command();  // a line feed or form feed
}

// ESC after a whole keyword: the ESC becomes the blank that ends it.
void complete_exact(FieldChar t) {
    if (t.kind != FieldClass::escape) {
        return;
    }
    show_line_char(' ');
    command_line.text[command_line.position - 1] = ' ';
    command_line.skip_blanks = true;
}

// ESC after a unique abbreviation: the rest of the keyword and a blank replace the ESC. False
// when they do not fit in the line; the ESC is then refused like an ambiguous one.
bool complete_abbreviation(const KeywordEntry& entry, uint8_t typed) {
    uint8_t rest = entry_length(entry) - typed;
    drop_consumed_char();
    if (command_line.end + rest + 1 > line_text_room) {
        return false;
    }
    for (uint8_t k = typed; k < entry_length(entry); ++k) {
        append_shown(entry_letter(entry, k));
    }
    append_shown(' ');
    command_line.position = command_line.end;
    command_line.skip_blanks = true;
    return true;
}

enum class Abbreviation { selected, read_more };

// The typed letters (typed of them) end before the entry's own end.
Abbreviation take_abbreviation(const KeywordField& field, uint8_t i, uint8_t typed, FieldChar t) {
    const KeywordEntry& entry = field.table.entries[i];
    bool ambiguous =
        i + 1 < field.table.count && begins_with_typed(field.table.entries[i + 1], field, typed);
    if (t.kind == FieldClass::escape) {
        if (!ambiguous && complete_abbreviation(entry, typed)) {
            return Abbreviation::selected;
        }
        if (ambiguous) {
            drop_consumed_char();
        }
        ring_bell();
        return Abbreviation::read_more;
    }
    if (!ambiguous) {
        return Abbreviation::selected;
    }
    if (t.c == '?') {
        show_keyword_list(field, i, typed);
    }
    invalid_command();
}

bool ends_abbreviation(FieldChar t) {
    return t.kind == FieldClass::escape || t.kind == FieldClass::blank || t.c == '?' ||
           t.c == carriage_return;
}

// Matches entry i from its second letter on (the first has matched). True when it is chosen.
bool match_rest(const KeywordField& field, uint8_t i) {
    const KeywordEntry& entry = field.table.entries[i];
    for (uint8_t k = 1; k < entry_length(entry);) {
        FieldChar t = take_field_char();
        if (ends_abbreviation(t)) {
            if (take_abbreviation(field, i, k, t) == Abbreviation::selected) {
                return true;
            }
            continue;  // more letters were read for the same place
        }
        if (upper_case(t.c) != entry_letter(entry, k)) {
            return false;
        }
        ++k;
    }
    FieldChar t = take_field_char();
    if (t.kind == FieldClass::plain) {
        return false;  // the typed word is longer
    }
    complete_exact(t);
    return true;
}

}  // namespace

uint16_t parse_keyword(const KeywordTable& table, const char* help) {
    for (;;) {
        FieldChar first = take_field_char();
        if (first.kind != FieldClass::plain) {
            empty_field({table, help, command_line.position}, first);
            continue;
        }
        // The field starts at its first character: the blanks before it have been passed over.
        const KeywordField field{table, help, static_cast<uint8_t>(command_line.position - 1)};
        uint8_t letter = upper_case(first.c);
        for (uint8_t i = 0; i < table.count; ++i) {
            const KeywordEntry& entry = table.entries[i];
            if (letter < entry_letter(entry, 0)) {
                break;
            }
            if (letter > entry_letter(entry, 0)) {
                continue;
            }
            command_line.position = field.start + 1;
            command_line.skip_blanks = false;
            if (match_rest(field, i)) {
                return entry.value;
            }
        }
        invalid_command();
    }
}

}  // namespace tarnel
