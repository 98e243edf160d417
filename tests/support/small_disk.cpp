/*
 * Mounts a tmpfs over the given directory on construction and detaches it on destruction. A mount
 * that cannot be made does not throw: the reason goes into why_not_, and mounted_ stays false so
 * that the destructor leaves the directory alone.
 */
#include "tests/support/small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnel::test {

SmallDisk::SmallDisk(const std::filesystem::path& directory, size_t kibibytes, Access access)
    : directory_(directory) {
    if (::geteuid() != 0) {
        why_not_ = "mounting a small tmpfs needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
    const unsigned long flags = access == read_only ? MS_RDONLY : 0;
    if (::mount("tmpfs", directory.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        why_not_ = std::string("no tmpfs could be mounted: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    if (mounted_) {
        ::umount2(directory_.c_str(), MNT_DETACH);
    }
}

}  // namespace tarnel::test
