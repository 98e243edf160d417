#include "platform/host/pty_line.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/terminal_mode.h"

namespace host {

namespace {

// The links made, in fixed storage: the signal handlers read them.
struct LinkSlot {
    char path[PATH_MAX];
    char target[PATH_MAX];
    volatile sig_atomic_t used;
};

constexpr int most_links = 2;  // COM1 and COM2
LinkSlot link_slots[most_links];

// Async-signal-safe.
void remove_link(LinkSlot& slot) {
    if (!slot.used) {
        return;
    }
    slot.used = 0;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(slot.path, target, sizeof target - 1);
    if (length >= 0 && static_cast<size_t>(length) == std::strlen(slot.target) &&
        std::memcmp(target, slot.target, static_cast<size_t>(length)) == 0) {
        ::unlink(slot.path);
    }
}

void remove_links() {
    for (LinkSlot& slot : link_slots) {
        remove_link(slot);
    }
}

void watch_links() {
    static bool watching = false;
    if (!watching) {
        watching = true;
        std::atexit(remove_links);
        set_signal_cleanup(remove_links);
    }
}

bool make_link(const std::string& path, const std::string& target) {
    if (::symlink(target.c_str(), path.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    struct stat found;
    if (::lstat(path.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) {
        errno = EEXIST;
        return false;
    }
    return ::unlink(path.c_str()) == 0 && ::symlink(target.c_str(), path.c_str()) == 0;
}

}  // namespace

PtyLine::~PtyLine() {
    if (link_slot_ >= 0) {
        remove_link(link_slots[link_slot_]);
    }
}

bool PtyLine::link_at(const std::string& path, const std::string& slave_name, std::string& error) {
    int free_slot = 0;
    while (free_slot < most_links && link_slots[free_slot].used) {
        ++free_slot;
    }
    if (free_slot == most_links || path.size() >= PATH_MAX || slave_name.size() >= PATH_MAX) {
        error = std::strerror(ENAMETOOLONG);
        return false;
    }
    if (!make_link(path, slave_name)) {
        error = std::strerror(errno);
        return false;
    }
    LinkSlot& slot = link_slots[free_slot];
    std::strcpy(slot.path, path.c_str());
    std::strcpy(slot.target, slave_name.c_str());
    watch_links();
    slot.used = 1;
    link_slot_ = free_slot;
    return true;
}

}  // namespace host
