// 29h parse file name. The control bits, as MS-DOS defines them:
//   bit 0: pass over leading separators (one of : . ; , = + among blanks)
//   bit 1: leave the drive byte as it is when the text gives no drive
//   bit 2: leave the name as it is when the text gives none
//   bit 3: leave the extension as it is when the text gives none

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drives.h"

namespace dos {

namespace {

constexpr uint8_t skip_separators = 0x01, keep_drive = 0x02, keep_name = 0x04,
                  keep_extension = 0x08;
constexpr uint8_t parsed_plain = 0, parsed_wildcards = 1, parsed_bad_drive = 0xFF;

bool blank(char c) {
    return c == ' ' || c == '\t';
}

bool separator(char c) {
    return c != '\0' && std::strchr(":.;,=+", c) != nullptr;
}

bool terminator(char c) {
    return static_cast<unsigned char>(c) <= ' ' || std::strchr(":.;,=+<>|/\\\"[]", c) != nullptr;
}

// One field of length characters: "*" fills the rest with "?"; characters beyond the field
// are passed over. Returns whether the text gave the field at all.
bool parse_field(const char*& text, char* field, size_t length, bool keep, bool& wildcards) {
    if (terminator(*text)) {
        if (!keep) {
            std::memset(field, ' ', length);
        }
        return false;
    }
    std::memset(field, ' ', length);
    size_t stored = 0;
    for (; !terminator(*text); ++text) {
        if (*text == '*') {
            std::memset(field + stored, '?', length - stored);
            stored = length;
            wildcards = true;
        } else if (stored < length) {
            field[stored++] = upper_case(*text);
            wildcards = wildcards || *text == '?';
        }
    }
    return true;
}

}  // namespace

ParseResult parse_file_name(const char* text, uint8_t control, Fcb& fcb) {  // 29h
    const char* start = text;
    while (blank(*text)) {
        ++text;
    }
    if ((control & skip_separators) && separator(*text)) {
        ++text;
        while (blank(*text)) {
            ++text;
        }
    }
    uint8_t status = parsed_plain;
    if (text[0] != '\0' && text[1] == ':') {
        char letter = upper_case(text[0]);
        bool letter_given = letter >= 'A' && letter <= 'Z';
        // The drive byte takes the letter even when it names no drive, as MS-DOS's does.
        fcb.drive = letter_given ? static_cast<uint8_t>(letter - 'A' + 1) : 0;
        if (!letter_given || !drive_exists(static_cast<uint8_t>(letter - 'A'))) {
            status = parsed_bad_drive;
        }
        text += 2;
    } else if (!(control & keep_drive)) {
        fcb.drive = 0;
    }
    bool wildcards = false;
    parse_field(text, fcb.name, name_length, control & keep_name, wildcards);
    if (*text == '.') {
        ++text;
        parse_field(text, fcb.extension, extension_length, false, wildcards);
    } else if (!(control & keep_extension)) {
        std::memset(fcb.extension, ' ', extension_length);
    }
    if (status == parsed_plain && wildcards) {
        status = parsed_wildcards;
    }
    return {status, static_cast<size_t>(text - start)};
}

}  // namespace dos
