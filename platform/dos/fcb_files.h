#pragma once
// The open files behind FCBs. An open FCB carries, in its reserved bytes, the place of its
// host file in a small table and a generation number; a copy of the FCB reaches the same file.
// When the table is full the file used longest ago is closed, and its FCB opens the file again
// by name at its next use, as an FCB holds all MS-DOS needs to find its file.

#include <cstdint>
#include <string>

#include "platform/dos/devices.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/fcb.h"
#include "platform/host/file_blocks.h"

namespace dos {

constexpr uint32_t record_bytes = 128;  // the record size an open sets

struct FcbFile {
    int fd = -1;
    host::FileBlocks blocks;  // the records of fd, read ahead and written behind
    DeviceId device = no_device;
    // A device takes its records one behind: the last one is cut to the FCB's file size at
    // the close, as a disk file is.
    uint8_t held[record_bytes];
    uint16_t held_count = 0;
    uint64_t device_bytes = 0;  // bytes handed to the device so far
    // A file created aside lives under this host path until its close puts it in place; it
    // keeps its table place, as its FCB's name does not lead to it.
    std::string aside_path;
};

// The FCB's name and extension together, as the 11 characters of a directory entry.
struct FcbName {
    char text[directory_form_length];
};
FcbName name_of(const Fcb& fcb);

// The file of an open FCB, opened again by name when its table place was given up; nullptr
// when the FCB is not open or its file is gone.
FcbFile* fcb_file(Fcb& fcb);
// Gives the FCB a table place for fd (or device); closes what the FCB had before.
FcbFile* attach_fcb_file(Fcb& fcb, int fd, DeviceId device);
// Opens the host file at path for reading and writing, or for reading only when it may not be
// written, and attaches it; nullptr when it cannot be opened.
FcbFile* attach_host_file(Fcb& fcb, const std::string& path);
// Closes the FCB's host file, if it has one in the table.
void detach_fcb_file(Fcb& fcb);
// Marks the FCB's file as one created aside at path.
void set_aside_path(Fcb& fcb, const std::string& path);
// Gives the closed file created aside at aside_path the FCB's name, replacing a file of that
// name; false when another kind of entry holds the name or the host refuses.
bool put_in_place(const Fcb& fcb, const std::string& aside_path);

// Gives a new host file its table place and fills the FCB as 16h does.
void attach_created_file(Fcb& fcb, uint8_t drive, int fd);
// Closes what the FCB had open and clears its open state.
void forget_open_state(Fcb& fcb);

// The FCB was written since it was opened: its file size decides the length at the close.
void mark_fcb_written(Fcb& fcb);
bool fcb_written(const Fcb& fcb);
bool fcb_open(const Fcb& fcb);
// The drive (0 = A) an open FCB's file lies on.
uint8_t fcb_drive(const Fcb& fcb);

}  // namespace dos
