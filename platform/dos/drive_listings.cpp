/*
 * Turns a host directory into the list of files a DOS drive shows, and keeps recent lists for
 * reuse. A request stamps the directory and takes a kept list only if its stamp was settled and
 * still agrees; otherwise it reads the directory anew and keeps the result. The functions that
 * create, remove and rename files drop the kept lists of the directories concerned before they
 * call the host, so the next request reads afresh.
 */
#include "platform/dos/drive_listings.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/aside_names.h"
#include "platform/dos/machine.h"
#include "platform/dos/short_names.h"
#include "platform/host/files.h"

namespace dos {

namespace {

// Directories whose listing is kept at once; the one used longest ago goes first.
constexpr size_t kept_listings = 8;

struct KeptListing {
    std::string root;
    std::string directory;
    host::DirectoryStamp stamp;
    // Shared with the callers, so a list still in use outlives its place here. Null marks an empty
    // place.
    std::shared_ptr<const std::vector<VisibleFile>> files;
    // The use_clock value of the latest use; 0 in an empty place.
    unsigned long last_use = 0;
};

KeptListing kept[kept_listings];
unsigned long use_clock = 0;

// A link is taken only when what it reaches lies inside the drive's directory.
bool inside(const std::string& root, const std::string& path) {
    // root must itself be a resolved path. The added slash keeps "/d/cc" from counting as inside
    // "/d/c".
    std::string real = host::real_path(path);
    return real == root || real.rfind(root + "/", 0) == 0;
}

VisibleFile visible_file(const std::string& root, const std::string& directory,
                         const host::DirectoryEntry& entry,
                         const char form[directory_form_length]) {
    VisibleFile file;
    std::memcpy(file.form, form, directory_form_length);
    file.host_path = directory + "/" + entry.name;
    // A blocked entry stays in the listing, so its DOS name remains taken, but it is not shown as
    // a directory.
    file.blocked = entry.is_other || (entry.is_link && !inside(root, file.host_path));
    file.is_directory = entry.is_directory && !file.blocked;
    return file;
}

// The host names that are no 8.3 names get short names once every 8.3 name is known.
bool read_listing(const std::string& root, const std::string& directory,
                  std::vector<VisibleFile>& files) {
    std::vector<host::DirectoryEntry> entries;
    if (!host::list_directory(directory, entries)) {
        return false;
    }
    // Sorting fixes the order in which short names are assigned and which of two names differing
    // in case wins, whatever order the host lists them in.
    std::sort(entries.begin(), entries.end(),
              [](const host::DirectoryEntry& a, const host::DirectoryEntry& b) {
                  return a.name < b.name;
              });
    files.clear();
    ShortNames short_names;
    // These point into entries, which must not be changed or sorted again until the second loop is
    // done.
    std::vector<const host::DirectoryEntry*> long_named;
    char form[directory_form_length];
    for (const auto& entry : entries) {
        if (is_aside_name(entry.name)) {
            continue;
        }
        if (!directory_form_of_host_name(entry.name, form)) {
            long_named.push_back(&entry);
            continue;
        }
        short_names.hold(form);
        files.push_back(visible_file(root, directory, entry, form));
    }
    for (const host::DirectoryEntry* entry : long_named) {
        // A name for which assign fails is left out of the listing.
        if (short_names.assign(entry->name, form)) {
            files.push_back(visible_file(root, directory, *entry, form));
        }
    }
    // Two host names differing only in case give one DOS name: the first in order is seen.
    std::stable_sort(files.begin(), files.end(), [](const VisibleFile& a, const VisibleFile& b) {
        return std::memcmp(a.form, b.form, directory_form_length) < 0;
    });
    // unique compares neighbours only, hence the sort by form; its stability keeps the host name
    // order among equals. "README" sorts before "readme", so "README" stays.
    files.erase(std::unique(files.begin(), files.end(),
                            [](const VisibleFile& a, const VisibleFile& b) {
                                return std::memcmp(a.form, b.form, directory_form_length) == 0;
                            }),
                files.end());
    return true;
}

KeptListing* kept_listing(const std::string& root, const std::string& directory) {
    for (KeptListing& listing : kept) {
        if (listing.files != nullptr && listing.directory == directory && listing.root == root) {
            return &listing;
        }
    }
    return nullptr;
}

KeptListing& free_place() {
    // Empty places have last_use 0 and used ones at least 1, so an empty place is taken before a
    // list is pushed out.
    return *std::min_element(
        std::begin(kept), std::end(kept),
        [](const KeptListing& a, const KeptListing& b) { return a.last_use < b.last_use; });
}

// The entry's directory, as the listings name it: the path up to its last "/".
void forget_listing_of(const std::string& host_path) {
    const std::string directory = host_path.substr(0, host_path.rfind('/'));
    for (KeptListing& listing : kept) {
        // The root is not compared: a listing of this directory kept under another root is just as
        // outdated.
        if (listing.directory == directory) {
            listing = KeptListing{};
        }
    }
}

}  // namespace

std::shared_ptr<const std::vector<VisibleFile>> directory_listing(const std::string& root,
                                                                  const std::string& directory) {
    // Taken before the directory is read: a change during the read can then show as a differing
    // stamp next time, where a later stamp would vouch for a list that misses it.
    const host::DirectoryStamp stamp = host::directory_stamp(directory);
    KeptListing* listing = kept_listing(root, directory);
    if (listing != nullptr && listing->stamp.settled && listing->stamp.same_as(stamp)) {
        listing->last_use = ++use_clock;
        return listing->files;
    }
    auto files = std::make_shared<std::vector<VisibleFile>>();
    if (!read_listing(root, directory, *files)) {
        // A directory that can no longer be read loses its old list too.
        if (listing != nullptr) {
            *listing = KeptListing{};
        }
        return nullptr;
    }
    if (listing == nullptr) {
        listing = &free_place();
    }
    *listing = KeptListing{root, directory, stamp, files, ++use_clock};
    return files;
}

host::FileResult create_drive_file(const std::string& host_path) {
    forget_listing_of(host_path);
    return host::create_file(host_path);
}

host::FileResult create_new_drive_file(const std::string& host_path) {
    forget_listing_of(host_path);
    return host::create_new_file(host_path);
}

uint16_t remove_drive_file(const std::string& host_path) {
    forget_listing_of(host_path);
    return host::remove_file(host_path);
}

uint16_t rename_drive_file(const std::string& from, const std::string& to) {
    // A rename can change two directories, so the listings at both ends go.
    forget_listing_of(from);
    forget_listing_of(to);
    return host::rename_file(from, to);
}

void reset_listings() {
    for (KeptListing& listing : kept) {
        listing = KeptListing{};
    }
    use_clock = 0;
}

}  // namespace dos
