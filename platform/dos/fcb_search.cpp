// 11h search first, 12h search next, 13h delete. Searches see the visible files of the
// drive's directory in the order of their names; directories, and entries the DOS cannot use,
// are not reported.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/fcb_files.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr uint8_t search_failed = 0xFF;
constexpr uint8_t archive_attribute = 0x20, read_only_attribute = 0x01;

// Where each search stands, by drive and pattern: search next goes on after the name that
// the last search of that pattern reported. MS-DOS keeps this in the FCB; keeping it here
// lets a copy of the FCB go on the same way.
struct SearchPosition {
    bool used = false;
    uint8_t drive = 0;
    char pattern[directory_form_length];
    char last[directory_form_length];
    unsigned long last_use = 0;
};

constexpr int search_table_size = 8;
SearchPosition searches[search_table_size];
unsigned long search_clock = 0;

SearchPosition* find_search(uint8_t drive, const char* pattern) {
    for (auto& search : searches) {
        if (search.used && search.drive == drive &&
            std::memcmp(search.pattern, pattern, directory_form_length) == 0) {
            return &search;
        }
    }
    return nullptr;
}

SearchPosition& new_search(uint8_t drive, const char* pattern) {
    SearchPosition* slot = find_search(drive, pattern);
    if (slot == nullptr) {
        slot = &searches[0];
        for (auto& search : searches) {
            if (!search.used || search.last_use < slot->last_use) {
                slot = &search;
            }
        }
    }
    slot->used = true;
    slot->drive = drive;
    std::memcpy(slot->pattern, pattern, directory_form_length);
    return *slot;
}

void store_le16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The drive byte and the 32-byte directory entry, as MS-DOS puts a found file in the DTA.
void fill_transfer_area(uint8_t drive, const VisibleFile& file) {
    host::FileInfo info = host::path_info(file.host_path);
    host::DosStamp stamp = host::dos_stamp(info.modified);
    uint8_t* area = disk_transfer_area();
    std::memset(area, 0, 33);
    area[0] = static_cast<uint8_t>(drive + 1);
    std::memcpy(area + 1, file.form, directory_form_length);
    area[12] = archive_attribute | (info.writable ? 0 : read_only_attribute);
    store_le16(area + 23, stamp.time);
    store_le16(area + 25, stamp.date);
    uint32_t size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    for (int i = 0; i < 4; ++i) {
        area[29 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
}

// The pattern in upper case, as the FCB holds it.
void pattern_of(const Fcb& fcb, char pattern[directory_form_length]) {
    FcbName name = name_of(fcb);
    for (size_t i = 0; i < directory_form_length; ++i) {
        pattern[i] = upper_case(name.text[i]);
    }
}

// What an FCB asks to search for.
struct SearchRequest {
    uint8_t drive;
    char pattern[directory_form_length];
};

// False when the FCB names an invalid drive.
bool request_of(const Fcb& fcb, SearchRequest& request) {
    const int drive = drive_of_number(fcb.drive);
    if (drive < 0) {
        return false;
    }
    request.drive = static_cast<uint8_t>(drive);
    pattern_of(fcb, request.pattern);
    return true;
}

// The first visible file after `after` (or the first of all) that matches; the listing is
// sorted by directory form.
uint8_t search_from(uint8_t drive, const char* pattern, const char* after) {
    const DriveListing files = list_drive(drive);
    if (files == nullptr) {
        return search_failed;
    }
    auto next = files->begin();
    if (after != nullptr) {
        next = std::upper_bound(
            files->begin(), files->end(), after, [](const char* wanted, const VisibleFile& file) {
                return std::memcmp(wanted, file.form, directory_form_length) < 0;
            });
    }
    for (; next != files->end(); ++next) {
        const VisibleFile& file = *next;
        if (!file.is_file() || !matches_pattern(pattern, file.form)) {
            continue;
        }
        SearchPosition& search = new_search(drive, pattern);
        std::memcpy(search.last, file.form, directory_form_length);
        search.last_use = ++search_clock;
        fill_transfer_area(drive, file);
        return 0;
    }
    return search_failed;
}

}  // namespace

uint8_t search_first(const Fcb& fcb) {  // 11h
    SearchRequest request;
    if (!request_of(fcb, request)) {
        return search_failed;
    }
    return search_from(request.drive, request.pattern, nullptr);
}

uint8_t search_next(const Fcb& fcb) {  // 12h
    SearchRequest request;
    if (!request_of(fcb, request)) {
        return search_failed;
    }
    SearchPosition* search = find_search(request.drive, request.pattern);
    if (search == nullptr) {
        return search_failed;
    }
    char after[directory_form_length];
    std::memcpy(after, search->last, directory_form_length);
    return search_from(request.drive, request.pattern, after);
}

uint8_t delete_file(const Fcb& fcb) {  // 13h
    SearchRequest request;
    if (!request_of(fcb, request)) {
        return search_failed;
    }
    const DriveListing files = list_drive(request.drive);
    if (files == nullptr) {
        return search_failed;
    }
    bool deleted = false;
    for (const auto& file : *files) {
        if (file.is_file() && matches_pattern(request.pattern, file.form) &&
            remove_drive_file(file.host_path) == 0) {
            deleted = true;
        }
    }
    return deleted ? 0 : search_failed;
}

void reset_searches() {
    for (auto& search : searches) {
        search = SearchPosition{};
    }
}

}  // namespace dos
