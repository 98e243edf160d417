/*
 * Sorts output names into plain and refused ones, and turns a name into printable text.
 */
#include "unboo/output_name.h"

namespace unboo {

NameCheck check_output_name(std::string_view name) {
    if (name.empty()) {
        return NameCheck::empty;
    }
    // The explicit length 3 keeps the NUL in the set; without it the view would end before the
    // NUL.
    const bool has_separator = name.find_first_of(std::string_view("/\\\0", 3)) != name.npos;
    if (has_separator || name.find("..") != name.npos) {
        return NameCheck::not_plain;
    }
    return NameCheck::plain;
}

std::string shown_name(std::string_view name) {
    std::string shown;
    for (unsigned char c : name) {
        // A byte 9Bh becomes 1Bh here and "[" below, so it shows as "M-^[".
        if (c >= 0x80 && c < 0xA0) {
            shown += "M-";
            c &= 0x7F;
        }
        if (c < 0x20 || c == 0x7F) {
            shown += '^';
            c ^= 0x40;
        }
        shown += static_cast<char>(c);
    }
    return shown;
}

}  // namespace unboo
