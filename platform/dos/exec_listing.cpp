/*
 * Carries out DIR with the DOS's own FCB calls: the specification is parsed into a pattern,
 * widened, and searched, and each match is opened to make its line. Search results arrive through
 * the disk transfer area, which is borrowed meanwhile.
 */
#include "platform/dos/exec_listing.h"

#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/listing_line.h"

namespace dos {

namespace {

constexpr uint8_t skip_leading_separators = 0x01;

void show(const char* text, size_t length) {
    write_handle(stdout_handle, text, static_cast<uint16_t>(length));  // 40h
}

// What DIR lists for a specification: no name means all files, a name without an extension
// means that name with any extension.
void widen(Fcb& fcb) {
    if (fcb.name[0] == ' ') {
        std::memset(fcb.name, '?', sizeof fcb.name);
    }
    if (fcb.extension[0] == ' ') {
        std::memset(fcb.extension, '?', sizeof fcb.extension);
    }
}

void show_entry(const uint8_t* entry) {
    Fcb file;
    std::memcpy(&file, entry, sizeof file);
    // A match that cannot be opened gets no line, and the listing goes on.
    if (open_file(file) != 0) {  // 0Fh
        return;
    }
    char line[listing_line_size];
    show(line, listing_line(file, line));
    close_file(file);  // 10h
}

}  // namespace

void list_directory(std::string_view specification) {
    const std::string text(specification);
    Fcb pattern = {};
    if (parse_file_name(text.c_str(), skip_leading_separators, pattern).status == 0xFF) {  // 29h
        static const char invalid_drive[] = "\r\nInvalid drive specification";
        show(invalid_drive, sizeof invalid_drive - 1);
        return;
    }
    widen(pattern);
    uint8_t entry[128];
    uint8_t* const previous_area = disk_transfer_area();
    set_disk_transfer_area(entry);            // 1Ah
    bool found = search_first(pattern) == 0;  // 11h
    if (!found) {
        static const char not_found[] = "\r\nFile not found";
        show(not_found, sizeof not_found - 1);
    }
    while (found) {
        show_entry(entry);
        found = search_next(pattern) == 0;  // 12h
    }
    // entry is a local buffer, so the transfer area must not point to it after the return.
    set_disk_transfer_area(previous_area);  // 1Ah
}

}  // namespace dos
