/*
 * Ties FCBs, which live in the program's memory, to host files held in a fixed table. Each use
 * goes through fcb_file, which checks the FCB's markers, place and generation, and either returns
 * the table entry or attaches the file anew by name. Attaching takes over the descriptor, and
 * close_place later flushes and closes it. The written flag stays in the FCB, not in the table, so
 * it outlives the loss of a place.
 */
#include "platform/dos/fcb_files.h"

#include <cstring>

#include "platform/dos/drives.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"

namespace dos {

namespace {

constexpr int table_size = 16;
constexpr uint8_t open_marker = 0xFC;
constexpr uint8_t second_marker = 0x5A;
constexpr uint8_t written_bit = 0x01;

// The reserved bytes of an open FCB: marker, place, flags, generation (4 bytes), marker.
enum { marker_byte = 0, place_byte = 1, flags_byte = 2, generation_byte = 3, second_byte = 7 };

bool marked(const Fcb& fcb) {
    return fcb.reserved[marker_byte] == open_marker && fcb.reserved[second_byte] == second_marker;
}

// A default Place is a free one, so assigning Place{} both releases the entry and drops its file
// state.
struct Place {
    bool used = false;
    uint32_t generation = 0;
    unsigned long last_use = 0;
    FcbFile file;
};

Place places[table_size];
uint32_t next_generation = 1;
unsigned long use_clock = 0;

uint32_t generation_of(const Fcb& fcb) {
    // The four bytes start at an odd offset in the reserved area, so they are copied out instead
    // of being read through a pointer.
    uint32_t generation;
    std::memcpy(&generation, fcb.reserved + generation_byte, sizeof generation);
    return generation;
}

Place* place_of(const Fcb& fcb) {
    // The place byte comes from the program's memory, so its range is checked before it indexes
    // the table. The generation then tells this FCB's file from a later one in the same place.
    if (!marked(fcb) || fcb.reserved[place_byte] >= table_size) {
        return nullptr;
    }
    Place& place = places[fcb.reserved[place_byte]];
    return place.used && place.generation == generation_of(fcb) ? &place : nullptr;
}

// false when records written behind did not reach the file.
bool close_place(Place& place) {
    // The flush must come before the close, as the blocks still need the descriptor to write what
    // they hold.
    bool flushed = place.file.blocks.flush();
    if (place.file.fd >= 0) {
        host::close_file(place.file.fd);
    }
    place = Place{};
    return flushed;
}

// A file created aside is never the one given up: nothing could find it again.
Place& free_place() {
    Place* oldest = nullptr;
    for (Place& place : places) {
        if (!place.used) {
            return place;
        }
        if (place.file.aside_path.empty() &&
            (oldest == nullptr || place.last_use < oldest->last_use)) {
            oldest = &place;
        }
    }
    if (oldest == nullptr) {
        oldest = &places[0];  // only when every place holds a file created aside
    }
    close_place(*oldest);
    return *oldest;
}

FcbFile* reopen(Fcb& fcb) {
    uint8_t drive = fcb_drive(fcb);
    DeviceId device = device_of_directory_form(name_of(fcb).text);
    if (device != no_device) {
        return attach_fcb_file(fcb, -1, device);
    }
    const DriveName name = find_name(drive, name_of(fcb).text);
    return name.is_file ? attach_host_file(fcb, name.host_path) : nullptr;
}

}  // namespace

FcbName name_of(const Fcb& fcb) {
    FcbName name;
    std::memcpy(name.text, fcb.name, name_length);
    std::memcpy(name.text + name_length, fcb.extension, extension_length);
    return name;
}

FcbFile* fcb_file(Fcb& fcb) {
    if (!marked(fcb)) {
        return nullptr;
    }
    Place* place = place_of(fcb);
    if (place == nullptr) {
        return reopen(fcb);
    }
    place->last_use = ++use_clock;
    return &place->file;
}

FcbFile* attach_fcb_file(Fcb& fcb, int fd, DeviceId device) {
    // Flags of an FCB that is already marked are carried over, so a file reopened after losing its
    // place still counts as written and gets its length set at the close. A new open clears the
    // reserved bytes first and so starts with none.
    uint8_t flags = marked(fcb) ? fcb.reserved[flags_byte] : 0;
    detach_fcb_file(fcb);
    Place& place = free_place();
    place.used = true;
    place.generation = next_generation++;
    place.last_use = ++use_clock;
    place.file.fd = fd;
    place.file.blocks = host::FileBlocks(fd);
    place.file.device = device;
    fcb.reserved[marker_byte] = open_marker;
    fcb.reserved[second_byte] = second_marker;
    fcb.reserved[place_byte] = static_cast<uint8_t>(&place - places);
    fcb.reserved[flags_byte] = flags;
    std::memcpy(fcb.reserved + generation_byte, &place.generation, sizeof place.generation);
    return &place.file;
}

FcbFile* attach_host_file(Fcb& fcb, const std::string& path) {
    host::FileResult opened = host::open_file(path, host::Access::read_write);
    if (opened.error != 0) {
        opened = host::open_file(path, host::Access::read);
    }
    return opened.error == 0 ? attach_fcb_file(fcb, opened.fd, no_device) : nullptr;
}

void detach_fcb_file(Fcb& fcb) {
    if (Place* place = place_of(fcb)) {
        close_place(*place);
    }
}

void set_aside_path(Fcb& fcb, const std::string& path) {
    if (Place* place = place_of(fcb)) {
        place->file.aside_path = path;
    }
}

void mark_fcb_written(Fcb& fcb) {
    fcb.reserved[flags_byte] |= written_bit;
}

bool fcb_written(const Fcb& fcb) {
    return marked(fcb) && (fcb.reserved[flags_byte] & written_bit);
}

bool fcb_open(const Fcb& fcb) {
    return marked(fcb);
}

uint8_t fcb_drive(const Fcb& fcb) {
    // Number 3 gives drive 2 (C); 0 follows the current drive at the time of the call.
    return fcb.drive == 0 ? machine().current_drive : static_cast<uint8_t>(fcb.drive - 1);
}

// The FCBs keep their markers, and next_generation is not set back, so an old FCB does not match a
// file that takes its former place soon after.
void reset_fcb_files() {
    for (Place& place : places) {
        if (place.used) {
            close_place(place);
        }
    }
}

}  // namespace dos
