/*
 * Gives a pseudo-terminal line a symbolic link under a chosen name, takes the link away again, and
 * holds up the line's end until the far end has read the last output. The links stand in a fixed
 * table shared by all lines: link_at fills a slot, and the destructor, the exit handler and the
 * signal cleanup empty it through remove_link.
 */
#include "platform/host/pty_line.h"

#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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
    // Cleared first, so that the exit handler finds nothing left to do for a line already
    // destroyed.
    slot.used = 0;
    char target[PATH_MAX];
    // readlink adds no terminating zero, hence the comparison by length and bytes.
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
        // lstat may have changed errno, and link_at makes its error text from it.
        errno = EEXIST;
        return false;
    }
    return ::unlink(path.c_str()) == 0 && ::symlink(target.c_str(), path.c_str()) == 0;
}

// What the slave has not read, after a poll of the slave has moved what is still on its way
// from the master into the slave's queue.
int unread_by_far_end(int slave) {
    struct pollfd moving = {slave, POLLIN, 0};
    ::poll(&moving, 1, 0);
    int unread = 0;
    return ::ioctl(slave, FIONREAD, &unread) == 0 ? unread : 0;
}

}  // namespace

PtyLine::~PtyLine() {
    let_far_end_read();
    if (link_slot_ >= 0) {
        remove_link(link_slots[link_slot_]);
    }
}

void PtyLine::let_far_end_read() {
    flush();
    constexpr int step_ms = 2;
    int unread = unread_by_far_end(kept_fd());
    // Looks every 2 ms, for 250 ms at most. A fall in the count, say from 100 to 60, sets stalled
    // back to 0; 25 looks in a row without one make 50 ms and end the wait.
    for (int waited = 0, stalled = 0; unread > 0 && waited < drain_ms && stalled < drain_stalled_ms;
         waited += step_ms) {
        ::poll(nullptr, 0, step_ms);  // nothing tells when the far end reads
        const int now = unread_by_far_end(kept_fd());
        stalled = now < unread ? 0 : stalled + step_ms;
        unread = now;
    }
}

bool PtyLine::link_at(const std::string& path, const std::string& slave_name, std::string& error) {
    int free_slot = 0;
    while (free_slot < most_links && link_slots[free_slot].used) {
        ++free_slot;
    }
    // A size below PATH_MAX leaves room for the terminating zero that strcpy copies.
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
    // Set last, so that a signal handler does not read half-copied names.
    slot.used = 1;
    link_slot_ = free_slot;
    return true;
}

}  // namespace host
