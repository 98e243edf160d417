/*
 * Prints a disk and memory report for the current drive. The disk totals come from the host, the
 * file count and bytes from a pass over the drive's root directory, and the memory figures from
 * the emulated machine; all go out as one write to standard output.
 */
#include <cstdio>
#include <vector>

#include "platform/dos/exec_state.h"
#include "platform/dos/machine.h"
#include "platform/host/files.h"
#include "platform/host/process_runner.h"

namespace dos {

namespace {

struct UserFiles {
    uint64_t bytes = 0;
    unsigned count = 0;
};

// Counts the root directory only, without descending. An unreadable root gives zero files and zero
// bytes.
UserFiles user_files(const std::string& root) {
    UserFiles files;
    std::vector<host::DirectoryEntry> entries;
    if (!host::list_directory(root, entries)) {
        return files;
    }
    for (const host::DirectoryEntry& entry : entries) {
        if (entry.is_directory || entry.is_link || entry.is_other) {
            continue;
        }
        const host::FileInfo info = host::path_info(root + "/" + entry.name);
        // Asked again because the file may have vanished or changed since the listing was read.
        if (info.exists && !info.is_directory) {
            files.bytes += info.size;
            ++files.count;
        }
    }
    return files;
}

}  // namespace

// The report of MS-DOS's disk check, for the current drive and the emulated memory.
void run_disk_check() {
    const std::string& root = machine().drive_roots[machine().current_drive];
    const host::DiskSpace space = host::program_runner().disk_space(root);
    const UserFiles files = user_files(root);
    char report[400];
    // Five 20-digit numbers and the count still make under 250 characters, so length is that of
    // the whole report. Total memory is 0xA000 * 16 = 655360 bytes.
    const int length =
        std::snprintf(report, sizeof report,
                      "\r\n%10llu bytes total disk space\r\n"
                      "%10llu bytes in %u user files\r\n"
                      "%10llu bytes available on disk\r\n"
                      "\r\n%10llu bytes total memory\r\n"
                      "%10llu bytes free\r\n",
                      static_cast<unsigned long long>(space.total_bytes),
                      static_cast<unsigned long long>(files.bytes), files.count,
                      static_cast<unsigned long long>(space.available_bytes),
                      static_cast<unsigned long long>(memory_top) * paragraph_size,
                      static_cast<unsigned long long>(free_paragraphs()) * paragraph_size);
    write_handle(stdout_handle, report, static_cast<uint16_t>(length));  // 40h
}

}  // namespace dos
