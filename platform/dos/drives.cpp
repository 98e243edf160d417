/*
 * Turns DOS paths and directory forms into host paths by looking names up in directory listings.
 * resolve_path takes off the drive letter, splits the rest and walks the host directories part by
 * part, or asks drive Z:'s program lookup; find_name does a single lookup in a drive's root. On a
 * host drive a missing last part is no error, so callers have to look at exists as well as error.
 */
#include "platform/dos/drives.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/drive_listings.h"
#include "platform/dos/exec.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

// The listing is sorted by directory form.
const VisibleFile* find(const std::vector<VisibleFile>& files, const char* form) {
    // The binary search relies on the listing being in memcmp order over directory_form_length
    // bytes; forms are compared by that length, not as NUL-terminated strings.
    const auto found = std::lower_bound(
        files.begin(), files.end(), form, [](const VisibleFile& file, const char* wanted) {
            return std::memcmp(file.form, wanted, directory_form_length) < 0;
        });
    if (found == files.end() || std::memcmp(found->form, form, directory_form_length) != 0) {
        return nullptr;
    }
    // Points into the listing, so the caller must hold the listing while using it.
    return &*found;
}

// Empty parts and "." are dropped, while ".." stays a part: "\DIR\\.\X" gives DIR and X. A leading
// separator leaves no trace, so "\X" and "X" both start at the drive's root.
std::vector<std::string> split_parts(const char* path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
            if (*p == '\0') {
                return parts;
            }
        } else {
            part += *p;
        }
    }
}

// Moves path past the "X:" it accepts, leaving only the directory part for split_parts.
bool parse_drive(const char*& path, ResolvedPath& result) {
    if (path[0] != '\0' && path[1] == ':') {
        char letter = upper_case(path[0]);
        if (letter < 'A' || letter > 'Z' || !drive_exists(static_cast<uint8_t>(letter - 'A'))) {
            return false;
        }
        result.drive = static_cast<uint8_t>(letter - 'A');
        path += 2;
    } else {
        result.drive = machine().current_drive;
    }
    return true;
}

void resolve_on_program_drive(const std::vector<std::string>& parts, ResolvedPath& result) {
    result.on_program_drive = true;
    char form[directory_form_length];
    // Z: has no directories: "Z:\" alone, or a path of two parts, is path not found.
    if (parts.size() != 1 || !directory_form_of_component(parts[0], form)) {
        result.error = error_path_not_found;
        return;
    }
    result.exists = drive_z_has(text_of_directory_form(form).c_str());
    if (!result.exists) {
        result.error = error_file_not_found;
    }
}

}  // namespace

bool drive_exists(uint8_t drive) {
    return drive == program_drive || (drive < drive_count && !machine().drive_roots[drive].empty());
}

int drive_of_number(uint8_t number) {
    // Widened to int so that 0 can mean the current drive and the range is checked before the cast
    // back: 1 gives 0 (A), 255 gives 254 and so -1.
    int drive = number == 0 ? machine().current_drive : number - 1;
    return drive < drive_count && drive_exists(static_cast<uint8_t>(drive)) ? drive : -1;
}

DriveListing list_drive(uint8_t drive) {
    if (drive >= program_drive || machine().drive_roots[drive].empty()) {
        return nullptr;
    }
    const std::string& root = machine().drive_roots[drive];
    return directory_listing(root, root);
}

namespace {

// Walks the directories of the path from the drive's root; the last part need not exist.
void resolve_on_host_drive(const std::vector<std::string>& parts, ResolvedPath& result) {
    const std::string& root = machine().drive_roots[result.drive];
    if (parts.empty()) {
        result.exists = true;
        result.is_directory = true;
        result.host_path = root;
        return;
    }
    std::string directory = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        char form[directory_form_length];
        // A part with no legal directory form ends the walk like an unreadable directory, even
        // when it is the last part. Holding files keeps found valid for this pass.
        const DriveListing files = directory_form_of_component(parts[i], form)
                                       ? directory_listing(root, directory)
                                       : nullptr;
        if (files == nullptr) {
            result.error = error_path_not_found;
            return;
        }
        const VisibleFile* found = find(*files, form);
        if (i + 1 == parts.size()) {
            result.exists = found != nullptr;
            result.is_directory = found != nullptr && found->is_directory;
            result.blocked = found != nullptr && found->blocked;
            // For "DIR\NEW.TXT" with no such file, the first pass moves directory to DIR's host
            // path, and the second leaves exists false, error 0 and host_path naming the new file
            // inside it.
            result.host_path = found != nullptr ? found->host_path
                                                : directory + "/" + text_of_directory_form(form);
            return;
        }
        if (found == nullptr || !found->is_directory) {
            result.error = error_path_not_found;
            return;
        }
        directory = found->host_path;
    }
}

}  // namespace

ResolvedPath resolve_path(const char* dos_path) {
    ResolvedPath result;
    if (!parse_drive(dos_path, result)) {
        result.error = error_path_not_found;
        return result;
    }
    std::vector<std::string> parts = split_parts(dos_path);
    if (result.drive == program_drive) {
        resolve_on_program_drive(parts, result);
    } else {
        resolve_on_host_drive(parts, result);
    }
    return result;
}

DriveName find_name(uint8_t drive, const char form[directory_form_length]) {
    const DriveListing files = list_drive(drive);
    // Drive Z: ends here too, since list_drive has no listing for it; the empty host_path tells
    // the caller.
    if (files == nullptr) {
        return {};
    }
    if (const VisibleFile* found = find(*files, form)) {
        return {found->host_path, found->is_file(), true};
    }
    return {machine().drive_roots[drive] + "/" + text_of_directory_form(form), false, false};
}

}  // namespace dos
