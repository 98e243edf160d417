#pragma once
// Host file primitives for the drive map. Host errors become MS-DOS error codes here and
// nowhere else: every result carries a DOS error code, 0 on success.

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
};

struct FileInfo {
    bool exists = false;
    bool is_directory = false;
    bool writable = false;
    uint64_t size = 0;
    int64_t modified = 0;  // seconds since the epoch
};

FileResult open_file(const std::string& path, Access access);
// Creates the file, or empties it when it exists.
FileResult create_file(const std::string& path);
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
uint16_t remove_file(const std::string& path);
// The path with every link resolved; empty when it does not exist.
std::string real_path(const std::string& path);

// MS-DOS directory date and time words of a host time stamp, in local time.
struct DosStamp {
    uint16_t date;
    uint16_t time;
};
DosStamp dos_stamp(int64_t seconds);

}  // namespace host
