#pragma once
// The drive map: each drive letter is a host directory, inside which the emulated DOS sees
// only legal 8.3 names, case-insensitively: a host name that is none goes by its short name
// (short_names.h), and the files created aside (aside_names.h) are not seen at all. No path leaves
// its drive's directory: ".." is refused and a link is followed only when it stays inside. An entry
// the DOS cannot use (a link that leaves the drive or reaches nothing, a special file) still holds
// its name, as a hidden system file does: no search reports it and nothing opens, creates or
// deletes it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/host/files.h"

namespace dos {

// 0 = A. Drive Z: (the DOS's own) counts as existing.
bool drive_exists(uint8_t drive);
// 0 = the current drive, 1 = A, as FCBs and 47h number them; returns 0-based, or -1.
int drive_of_number(uint8_t number);

struct VisibleFile {
    char form[directory_form_length];
    std::string host_path;
    bool is_directory;
    bool blocked;  // holds the name, and is no file or directory of the drive
    bool is_file() const { return !is_directory && !blocked; }
};

// The visible entries of a drive's directory, sorted by their directory form (the order
// searches report them in); nullptr when the drive is none or its directory cannot be read.
// A listing stays valid while it is held, whatever changes meanwhile.
using DriveListing = std::shared_ptr<const std::vector<VisibleFile>>;
DriveListing list_drive(uint8_t drive);

// The DOS's own changes to a drive's host files, as host/files.h makes them; each is seen by
// the next look at its directory.
host::FileResult create_drive_file(const std::string& host_path);
host::FileResult create_new_drive_file(const std::string& host_path);
uint16_t remove_drive_file(const std::string& host_path);
uint16_t rename_drive_file(const std::string& from, const std::string& to);

// A path as a program gives it to the handle functions: "A:\DIR\NAME.EXT", "NAME.EXT",
// "DIR/NAME", with "\" or "/" between the parts.
struct ResolvedPath {
    uint16_t error = 0;   // 0, or the DOS error code
    uint8_t drive = 0;    // 0 = A
    bool exists = false;  // the last part names an existing entry
    bool is_directory = false;
    bool blocked = false;           // that entry is one the DOS cannot use
    bool on_program_drive = false;  // Z:, whose names are the DOS's programs
    std::string host_path;          // the existing entry, or where a new file would be created
};
ResolvedPath resolve_path(const char* dos_path);

// A name on drive (0 = A), given by its directory form.
struct DriveName {
    std::string host_path;  // the entry holding it, or where a new file would be created;
                            // empty when the drive is none
    bool is_file = false;   // a file holds it
    bool held = false;      // any entry holds it
};
DriveName find_name(uint8_t drive, const char form[directory_form_length]);

}  // namespace dos
