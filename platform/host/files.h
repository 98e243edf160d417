#pragma once
// Host file primitives for the drive map. Host errors become MS-DOS error codes here and
// nowhere else: every result carries a DOS error code, 0 on success. Each of them except the
// positional reads and writes (what FileBlocks moves its blocks with) first sends what a
// FileBlocks holds written behind, so that nothing looks at a file without its records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct FileResult {
    int fd = -1;
    uint16_t error = 0;
};

struct IoResult {
    size_t count = 0;
    uint16_t error = 0;
};

struct SeekResult {
    uint64_t position = 0;
    uint16_t error = 0;
};

enum class Access { read, write, read_write };

struct DirectoryEntry {
    std::string name;
    bool is_directory = false;
    bool is_link = false;
    // Neither a regular file nor a directory: a special file, or a link that reaches nothing.
    bool is_other = false;
};

struct FileInfo {
    bool exists = false;
    bool is_directory = false;
    bool writable = false;
    uint64_t size = 0;
    int64_t modified = 0;  // seconds since the epoch
};

FileResult open_file(const std::string& path, Access access);
// Creates the file, or empties it when it is a regular file. A link at path is never followed,
// and nothing but a regular file is opened.
FileResult create_file(const std::string& path);
// Creates a file that did not exist (a link at path counts as existing).
FileResult create_new_file(const std::string& path);
IoResult read_file(int fd, void* buffer, size_t count);
// Writes all of it unless the disk fills; a short count with no error means a full disk.
IoResult write_file(int fd, const void* data, size_t count);
// At a position, leaving the file pointer alone.
IoResult read_file_at(int fd, void* buffer, size_t count, uint64_t position);
IoResult write_file_at(int fd, const void* data, size_t count, uint64_t position);
SeekResult seek_file(int fd, int64_t offset, int whence);
uint16_t truncate_file(int fd, uint64_t size);
uint16_t close_file(int fd);
FileInfo file_info(int fd);

FileInfo path_info(const std::string& path);
// The entries of a directory except "." and ".."; false when it cannot be read.
bool list_directory(const std::string& path, std::vector<DirectoryEntry>& entries);

// What tells whether a directory's entries may have changed since an earlier look: which
// directory it is and the time of its last change. File systems keep that time to a clock
// tick, some to seconds, so a change made within the tick of an earlier one leaves it as it
// was: only a stamp whose change lies well back, settled, shows every later change.
struct DirectoryStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_ns = 0;  // since the epoch
    bool settled = false;
    bool same_as(const DirectoryStamp& other) const {
        return exists && other.exists && device == other.device && inode == other.inode &&
               modified_ns == other.modified_ns;
    }
};
DirectoryStamp directory_stamp(const std::string& path);
uint16_t remove_file(const std::string& path);
// Gives the entry at from the name to, replacing an entry there (a link itself, not what it
// reaches); a directory at to is not replaced.
uint16_t rename_file(const std::string& from, const std::string& to);
// The path with every link resolved; empty when it does not exist.
std::string real_path(const std::string& path);

// MS-DOS directory date and time words of a host time stamp, in local time.
struct DosStamp {
    uint16_t date;
    uint16_t time;
};
DosStamp dos_stamp(int64_t seconds);

}  // namespace host
