// COMND codes 2 and 3: an input file specification into the caller's file control block, with
// an optional drive, "*" and "=" wildcards, and ESC completion from the directory.

#include <cstring>

#include "core/process_state.h"
#include "parser/command_line.h"
#include "parser/fields.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr uint8_t longest_count = 12;  // eight name characters, the dot, three more

// store and count part ways at a dot or a star. After "AB." store is 8 and count is 9, so the next
// character goes to the first extension position and is counted as the tenth.
struct FileField {
    dos::Fcb& fcb;
    uint8_t store = 0;  // next name-and-extension position
    uint8_t count = 0;  // characters of the specification, the dot counted
    bool dot_typed = false;
};

enum class Outcome { go_on, illegal, wildcard, bad_drive };

// A failure clears these three flags, so a caller that wants no_wildcards must set it again before
// the next file field. wildcard_seen and empty_field_allowed keep their values.
bool fail_with(const char* message) {
    show_text(message);
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    parser_flags.no_wildcards = 0;
    return false;
}

bool fail(Outcome outcome) {
    switch (outcome) {
        case Outcome::wildcard:
            return fail_with("\r\n?Wildcard not allowed$");
        case Outcome::bad_drive:
            return fail_with("\r\n?Invalid drive specificaton$");
        default:
            return fail_with("\r\n?Illegal input file spec$");
    }
}

// A twelfth character (and any after it) is counted but not kept.
Outcome store_name_char(FileField& field, uint8_t c) {
    if (field.store < name_and_extension_size) {
        name_position(field.fcb, field.store++) = static_cast<char>(c);
    }
    ++field.count;
    parser_flags.name_given = 1;
    return Outcome::go_on;
}

Outcome take_dot(FileField& field) {
    ++field.count;
    // A count of 1 is a dot with nothing before it. A count of 10 or more is a dot after nine or
    // more characters, or a second dot, because the first one set count to 9.
    if (field.count == 1 || field.count >= 10) {
        return Outcome::illegal;
    }
    field.store = name_size;
    field.count = 9;
    field.dot_typed = true;
    return Outcome::go_on;
}

Outcome take_colon(FileField& field) {
    ++field.count;
    // Exactly one character must come before the colon. It was stored as the first name character,
    // which is where the drive letter is read from below.
    if (field.count != 2) {
        return Outcome::illegal;
    }
    const char drive_text[] = {field.fcb.name[0], ':', '\0'};
    // DOS judges the drive on a scratch block, so the caller's block is untouched if the drive is
    // refused.
    dos::Fcb scratch = {};
    if (dos::parse_file_name(drive_text, 0, scratch).status != 0) {  // 29h
        return Outcome::bad_drive;
    }
    // "B" is 0x42, which gives drive 2. The letter is then wiped from the name and the counters
    // start over, so the name after the colon has its full length; the extension is still blank at
    // this point.
    field.fcb.drive = static_cast<uint8_t>(field.fcb.name[0] - 0x40);
    std::memset(field.fcb.name, ' ', name_size);
    field.store = 0;
    field.count = 0;
    parser_flags.drive_given = 1;
    parser_flags.name_given = 0;
    return Outcome::go_on;
}

// "*": the rest of the name, or of the extension once the name is full.
Outcome take_star(FileField& field) {
    if (parser_flags.no_wildcards) {
        return Outcome::wildcard;
    }
    // For "*.*" the first star fills positions 0 to 7 and sets count to 8, the dot makes it 9, and
    // the second star fills 8 to 10 and sets count to 12.
    uint8_t fill_end = field.count < name_size ? name_size : name_and_extension_size;
    while (field.store < fill_end) {
        name_position(field.fcb, field.store++) = '?';
    }
    if (field.count < name_size) {
        field.count = name_size;
    } else if (field.count < longest_count) {
        field.count = longest_count;
    } else {
        // The count goes past longest_count, so end_field refuses the specification.
        ++field.count;
    }
    parser_flags.wildcard_seen = 1;
    return Outcome::go_on;
}

// "=" stands for one wildcard character because a typed "?" is a line terminator that asks for
// help and never arrives here as a plain character.
Outcome take_single_wildcard(FileField& field) {
    if (parser_flags.no_wildcards) {
        return Outcome::wildcard;
    }
    parser_flags.wildcard_seen = 1;
    return store_name_char(field, '?');
}

bool is_punctuation_name_char(uint8_t c) {
    if (c == '|') {
        return process.dos_major == 0;
    }
    // strchr also finds the terminating zero of its string, so a zero character has to be ruled
    // out first.
    return c != '\0' && std::strchr("$&#!%'()-{}~,", c) != nullptr;
}

Outcome take_plain(FileField& field, uint8_t c) {
    // These cases must come before the range test below, which would otherwise accept ":" and "="
    // as name characters.
    switch (c) {
        case '.':
            return take_dot(field);
        case ':':
            return take_colon(field);
        case '*':
            return take_star(field);
        case '=':
            return take_single_wildcard(field);
    }
    if (c >= 0x30 && c <= 0x7A) {
        // From 0x60 up, bit 0x20 is cleared: "a" (0x61) becomes "A" (0x41).
        return store_name_char(field, c >= 0x60 ? c & ~0x20 : c);
    }
    if (is_punctuation_name_char(c)) {
        return store_name_char(field, c);
    }
    return Outcome::illegal;
}

void set_all_wild(dos::Fcb& fcb) {
    std::memset(fcb.name, '?', name_size);
    std::memset(fcb.extension, '?', name_and_extension_size - name_size);
    parser_flags.wildcard_seen = 1;
}

bool end_field(FileField& field) {
    // True for a drive alone as well, since take_colon sets count back to 0; set_all_wild then
    // leaves the drive as it was given.
    if (field.count == 0) {
        if (!parser_flags.empty_field_allowed) {
            return fail(Outcome::illegal);
        }
        set_all_wild(field.fcb);
        return true;
    }
    // A dotted name may have three extension characters, 9 + 3 = 12; a fourth makes 13 and is
    // refused here.
    if (field.count > longest_count) {
        return fail(Outcome::illegal);
    }
    return true;
}

}  // namespace

bool parse_file_spec(dos::Fcb& fcb, const char* help) {
    fcb.drive = 0;
    std::memset(fcb.name, ' ', name_size);
    std::memset(fcb.extension, ' ', name_and_extension_size - name_size);
    FileField field{fcb};
    for (;;) {
        FieldChar t = take_field_char();
        if (t.kind == FieldClass::plain) {
            Outcome outcome = take_plain(field, t.c);
            if (outcome != Outcome::go_on) {
                return fail(outcome);
            }
            continue;
        }
        if (t.kind == FieldClass::escape) {
            // The ESC goes first, because completion appends to the end of the line.
            // complete_file_name ends in reparse on each of its paths, so control does not come
            // back here.
            drop_consumed_char();
            complete_file_name(fcb, field.store, field.dot_typed);
        }
        if (t.c == '?') {
            show_text(help);
            drop_terminator();
            reshow();
            reparse();
        }
        // A blank has been consumed by now, while a line terminator stays in the line for the next
        // field, such as a confirm, to take.
        return end_field(field);
    }
}

}  // namespace tarnel
