#include "platform/dos/drives.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/aside_names.h"
#include "platform/dos/exec.h"
#include "platform/dos/machine.h"
#include "platform/dos/short_names.h"
#include "platform/host/files.h"

namespace dos {

namespace {

// A link is taken only when what it reaches lies inside the drive's directory.
bool inside(const std::string& root, const std::string& path) {
    std::string real = host::real_path(path);
    return real == root || real.rfind(root + "/", 0) == 0;
}

VisibleFile visible_file(const std::string& root, const std::string& directory,
                         const host::DirectoryEntry& entry) {
    VisibleFile file;
    file.host_path = directory + "/" + entry.name;
    file.blocked = entry.is_other || (entry.is_link && !inside(root, file.host_path));
    file.is_directory = entry.is_directory && !file.blocked;
    return file;
}

// The host names that are no 8.3 names get short names once every 8.3 name is known.
bool list_directory(const std::string& root, const std::string& directory,
                    std::vector<VisibleFile>& files) {
    std::vector<host::DirectoryEntry> entries;
    if (!host::list_directory(directory, entries)) {
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const host::DirectoryEntry& a, const host::DirectoryEntry& b) {
                  return a.name < b.name;
              });
    files.clear();
    ShortNames short_names;
    std::vector<const host::DirectoryEntry*> long_named;
    for (const auto& entry : entries) {
        VisibleFile file = visible_file(root, directory, entry);
        if (is_aside_name(entry.name)) {
            continue;
        }
        if (!directory_form_of_host_name(entry.name, file.form)) {
            long_named.push_back(&entry);
            continue;
        }
        short_names.hold(file.form);
        files.push_back(file);
    }
    for (const host::DirectoryEntry* entry : long_named) {
        VisibleFile file = visible_file(root, directory, *entry);
        if (short_names.assign(entry->name, file.form)) {
            files.push_back(file);
        }
    }
    // Two host names differing only in case give one DOS name: the first in order is seen.
    std::stable_sort(files.begin(), files.end(), [](const VisibleFile& a, const VisibleFile& b) {
        return std::memcmp(a.form, b.form, directory_form_length) < 0;
    });
    files.erase(std::unique(files.begin(), files.end(),
                            [](const VisibleFile& a, const VisibleFile& b) {
                                return std::memcmp(a.form, b.form, directory_form_length) == 0;
                            }),
                files.end());
    return true;
}

const VisibleFile* find(const std::vector<VisibleFile>& files, const char* form) {
    for (const auto& file : files) {
        if (std::memcmp(file.form, form, directory_form_length) == 0) {
            return &file;
        }
    }
    return nullptr;
}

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
    int drive = number == 0 ? machine().current_drive : number - 1;
    return drive < drive_count && drive_exists(static_cast<uint8_t>(drive)) ? drive : -1;
}

bool list_drive(uint8_t drive, std::vector<VisibleFile>& files) {
    files.clear();
    if (drive >= program_drive || machine().drive_roots[drive].empty()) {
        return false;
    }
    const std::string& root = machine().drive_roots[drive];
    return list_directory(root, root, files);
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
    std::vector<VisibleFile> files;
    for (size_t i = 0; i < parts.size(); ++i) {
        char form[directory_form_length];
        if (!directory_form_of_component(parts[i], form) ||
            !list_directory(root, directory, files)) {
            result.error = error_path_not_found;
            return;
        }
        const VisibleFile* found = find(files, form);
        if (i + 1 == parts.size()) {
            result.exists = found != nullptr;
            result.is_directory = found != nullptr && found->is_directory;
            result.blocked = found != nullptr && found->blocked;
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
    std::vector<VisibleFile> files;
    if (!list_drive(drive, files)) {
        return {};
    }
    if (const VisibleFile* found = find(files, form)) {
        return {found->host_path, found->is_file(), true};
    }
    return {machine().drive_roots[drive] + "/" + text_of_directory_form(form), false, false};
}

}  // namespace dos
