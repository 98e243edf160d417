// ESC in a file field: the first two directory matches of what was typed decide how far the
// name can be completed; where they disagree the bell rings and typing goes on.

#include <cstring>

#include "parser/command_line.h"
#include "parser/fields.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr uint8_t found_name_offset = 1;  // after the drive byte of the found entry

void copy_found_name(char (&name)[name_and_extension_size]) {
    std::memcpy(name, dos::disk_transfer_area() + found_name_offset, name_and_extension_size);
}

}  // namespace

// The walk starts at the store position: right after what was typed, whether or not the name
// was ended by a dot (a name typed on past eight characters continues in the extension).
void complete_file_name(dos::Fcb& fcb, uint8_t store, bool dot_typed) {
    for (uint8_t i = store; i < name_and_extension_size; ++i) {
        name_position(fcb, i) = '?';
    }
    if (dos::search_first(fcb) != 0) {  // 11h
        ring_bell();
        reparse();
    }
    char first[name_and_extension_size];
    char second[name_and_extension_size];
    copy_found_name(first);
    if (dos::search_next(fcb) == 0) {  // 12h
        copy_found_name(second);
    } else {
        std::memcpy(second, first, sizeof second);
    }
    bool complete = true;
    for (uint8_t p = store; p < name_and_extension_size && complete; ++p) {
        if (p == name_size && !dot_typed) {
            complete = append_shown('.');
        }
        if (first[p] != second[p]) {
            complete = false;
        } else if (complete && first[p] != ' ') {
            complete = append_shown(static_cast<uint8_t>(first[p]));
        }
    }
    if (!complete) {
        ring_bell();
    }
    reparse();
}

}  // namespace tarnel
