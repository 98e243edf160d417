/*
 * Wraps POSIX file calls so that callers get counts, positions and DOS error codes in place of
 * errno. A service typically sends the records a FileBlocks still holds, adds to the write count
 * if it may change a file's contents or a name, and then makes its system call. The transfers
 * share one loop that carries on after partial moves and interrupted calls. The two positional
 * transfers neither flush nor count, because FileBlocks runs them underneath its own bookkeeping.
 * Descriptors are handed out raw, and close_file() ends them.
 */
#include "platform/host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/host/file_blocks.h"

namespace host {

namespace {

// MS-DOS error codes, as the dos layer names them.
constexpr uint16_t dos_invalid_function = 1;
constexpr uint16_t dos_file_not_found = 2;
constexpr uint16_t dos_path_not_found = 3;
constexpr uint16_t dos_too_many_open = 4;
constexpr uint16_t dos_access_denied = 5;
constexpr uint16_t dos_invalid_handle = 6;

// Codes not listed, among them EACCES, EEXIST, EISDIR and EIO, come out as access denied. ELOOP
// counts as a bad path here; create_regular() overrides that.
uint16_t dos_error_from_errno(int error_number) {
    switch (error_number) {
        case 0:
            return 0;
        case ENOENT:
            return dos_file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return dos_path_not_found;
        case EMFILE:
        case ENFILE:
            return dos_too_many_open;
        case EBADF:
            return dos_invalid_handle;
        case EINVAL:
        case ESPIPE:
            return dos_invalid_function;
        default:
            return dos_access_denied;
    }
}

}  // namespace

FileResult open_file(const std::string& path, Access access) {
    flush_written_behind();
    int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {-1, dos_error_from_errno(errno)};
    }
    struct stat info;
    // open(2) also accepts directories (for reading) and devices. The kind is checked on the open
    // descriptor and not on the path, which could come to name something else in between.
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {-1, dos_access_denied};
    }
    return {fd, 0};
}

namespace {

// O_NONBLOCK keeps a FIFO from holding the open; it is refused right after. A link is never
// followed, so no file outside the directory is created or emptied through one.
FileResult create_regular(const std::string& path, int extra_flags) {
    int fd = ::open(path.c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extra_flags,
                    0666);
    if (fd < 0) {
        // O_NOFOLLOW makes open(2) fail with ELOOP when the last part of the path is a link; that
        // is reported as a refusal, not as the bad path the table would give.
        return {-1, errno == ELOOP ? dos_access_denied : dos_error_from_errno(errno)};
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {-1, dos_access_denied};
    }
    // O_NONBLOCK was only for the open; it is cleared so that later transfers on the descriptor go
    // the ordinary blocking way.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return {-1, dos_access_denied};
    }
    return {fd, 0};
}

}  // namespace

FileResult create_file(const std::string& path) {
    flush_written_behind();
    note_file_write();
    FileResult created = create_regular(path, 0);
    // Emptied here and not with O_TRUNC, because only now is the descriptor known to be a regular
    // file. The error is taken before close(), which may change errno.
    if (created.error == 0 && ::ftruncate(created.fd, 0) != 0) {
        const uint16_t error = dos_error_from_errno(errno);
        ::close(created.fd);
        return {-1, error};
    }
    return created;
}

FileResult create_new_file(const std::string& path) {
    flush_written_behind();
    note_file_write();
    return create_regular(path, O_EXCL);
}

namespace {

// Moves count bytes, one call of move_some at a time (read(2), write(2), pread(2) or pwrite(2)
// at an offset of done bytes), until all have moved or stop_short says the call ended the
// transfer early without an error.
template <class MoveSome, class StopShort>
IoResult move_all(size_t count, MoveSome move_some, StopShort stop_short) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = move_some(done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Asked before the error test, since a full disk is a failed call that must not count as
        // an error: of 1000 bytes, 600 written and then ENOSPC gives {600, 0}, while EIO gives
        // {600, 5}.
        if (stop_short(n)) {
            break;
        }
        if (n < 0) {
            return {done, dos_error_from_errno(errno)};
        }
        done += static_cast<size_t>(n);
    }
    return {done, 0};
}

// A read stops at the end of the file.
template <class ReadSome>
IoResult read_all(size_t count, ReadSome read_some) {
    return move_all(count, read_some, [](ssize_t n) { return n == 0; });
}

// A full disk ends a write short without an error, as MS-DOS reports it.
template <class WriteSome>
IoResult write_all(size_t count, WriteSome write_some) {
    return move_all(count, write_some, [](ssize_t n) {
        return n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG);
    });
}

}  // namespace

IoResult read_file(int fd, void* buffer, size_t count) {
    flush_written_behind();
    auto* bytes = static_cast<uint8_t*>(buffer);
    return read_all(count, [&](size_t done) { return ::read(fd, bytes + done, count - done); });
}

IoResult write_file(int fd, const void* data, size_t count) {
    flush_written_behind();
    note_file_write();
    const auto* bytes = static_cast<const uint8_t*>(data);
    return write_all(count, [&](size_t done) { return ::write(fd, bytes + done, count - done); });
}

IoResult read_file_at(int fd, void* buffer, size_t count, uint64_t position) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    return read_all(count, [&](size_t done) {
        return ::pread(fd, bytes + done, count - done, static_cast<off_t>(position + done));
    });
}

// The caller counts the write itself: FileBlocks::write_at() does so when it accepts a record,
// before the bytes come here.
IoResult write_file_at(int fd, const void* data, size_t count, uint64_t position) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return write_all(count, [&](size_t done) {
        return ::pwrite(fd, bytes + done, count - done, static_cast<off_t>(position + done));
    });
}

SeekResult seek_file(int fd, int64_t offset, int whence) {
    flush_written_behind();
    off_t position = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        return {0, dos_error_from_errno(errno)};
    }
    return {static_cast<uint64_t>(position), 0};
}

uint16_t truncate_file(int fd, uint64_t size) {
    flush_written_behind();
    note_file_write();
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : dos_error_from_errno(errno);
}

uint16_t close_file(int fd) {
    // Held records may be bound for this descriptor, and after the close they could not be
    // written.
    flush_written_behind();
    return ::close(fd) == 0 ? 0 : dos_error_from_errno(errno);
}

namespace {

FileInfo info_of(const struct stat& status) {
    FileInfo info;
    info.exists = true;
    info.is_directory = S_ISDIR(status.st_mode);
    // Looks at the owner's write bit alone, so it is no promise that this process may write.
    info.writable = (status.st_mode & S_IWUSR) != 0;
    info.size = static_cast<uint64_t>(status.st_size);
    info.modified = static_cast<int64_t>(status.st_mtime);
    return info;
}

}  // namespace

FileInfo file_info(int fd) {
    flush_written_behind();
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return {};
    }
    return info_of(status);
}

FileInfo path_info(const std::string& path) {
    flush_written_behind();
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    return info_of(status);
}

DirectoryStamp directory_stamp(const std::string& path) {
    // The coarsest time keeping of the file systems in use (FAT's) and more.
    constexpr int64_t settling_ns = 3'000'000'000;
    flush_written_behind();
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return {};
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    DirectoryStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.modified_ns = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec;
    const int64_t now_ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    // A change 3.5 s ago is settled, one exactly 3 s ago is not; a time in the future gives a
    // negative difference and is not settled either.
    stamp.settled = now_ns - stamp.modified_ns > settling_ns;
    return stamp;
}

bool list_directory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    flush_written_behind();
    entries.clear();
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) {
        return false;
    }
    while (struct dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status;
        std::string full = path + "/" + name;
        // An entry removed since readdir() returned it is left out instead of failing the whole
        // list.
        if (::lstat(full.c_str(), &status) != 0) {
            continue;
        }
        const bool is_link = S_ISLNK(status.st_mode);
        // A link that reaches nothing still holds its name.
        const bool reaches = !is_link || ::stat(full.c_str(), &status) == 0;
        // For a link, status now describes its target, so a link to a directory has both is_link
        // and is_directory set. When the target is not reached, status is not looked at and the
        // entry becomes is_other.
        const bool is_directory = reaches && S_ISDIR(status.st_mode);
        const bool is_other = !reaches || (!is_directory && !S_ISREG(status.st_mode));
        entries.push_back({name, is_directory, is_link, is_other});
    }
    ::closedir(directory);
    return true;
}

uint16_t remove_file(const std::string& path) {
    flush_written_behind();
    note_file_write();
    return ::unlink(path.c_str()) == 0 ? 0 : dos_error_from_errno(errno);
}

uint16_t rename_file(const std::string& from, const std::string& to) {
    flush_written_behind();
    note_file_write();
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : dos_error_from_errno(errno);
}

std::string real_path(const std::string& path) {
    flush_written_behind();
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return {};
    }
    return resolved;
}

DosStamp dos_stamp(int64_t seconds) {
    time_t when = static_cast<time_t>(seconds);
    struct tm local;
    if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        return {(0 << 9) | (1 << 5) | 1, 0};  // 1 January 1980, the earliest MS-DOS date
    }
    int year = local.tm_year - 80;
    // The year field has seven bits: 128 << 9 is 65536, which the 16-bit word cannot hold. Dates
    // after 2107 keep their month and day under the year 2107.
    if (year > 127) {
        year = 127;
    }
    // 14 July 1995, 15:30:45 gives (15 << 9) | (7 << 5) | 14 = 0x1EEE and (15 << 11) | (30 << 5) |
    // 22 = 0x7BD6; the odd second is lost, as that field counts in twos.
    auto date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    auto time =
        static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return {date, time};
}

}  // namespace host
