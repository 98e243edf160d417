#pragma once
// A host file read ahead and written behind in blocks, for services that move small records
// at given positions (the FCB record services): one system call a block instead of one a
// record.
//
// One window of block_size bytes holds either what was read ahead from a position or records
// written one after the other and not yet sent. Records written behind go out when the window
// is full, when a write or a read of this file goes elsewhere, at flush() (the file's close),
// and before any other host file service runs (see flush_written_behind), so whatever looks at
// the file by another way sees them. Only one window in the process holds records: one that
// starts flushes the other's first. A window read ahead is given up when anything was written
// to any file since it was filled.
//
// The errors stay where they happen: a read reads the record's own position first, so an error
// there fails this read; records are written through (sent at once) to a file open for reading
// only, and while the disk has less room free than a window or the window could pass the
// process's file size limit, so a full disk still fails the write that meets it. A failure in
// sending written-behind records (an I/O error) fails the next write of this file, or its flush.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host/files.h"

namespace host {

class FileBlocks {
  public:
    static constexpr size_t block_size = 64 * 1024;

    FileBlocks() = default;
    explicit FileBlocks(int fd) : fd_(fd) {}
    ~FileBlocks();
    FileBlocks(FileBlocks&& other) noexcept;
    FileBlocks& operator=(FileBlocks&& other) noexcept;

    // count bytes at position; fewer at the end of the file.
    IoResult read_at(void* buffer, size_t count, uint64_t position);
    // count bytes at position; a short count with no error means a full disk.
    IoResult write_at(const void* data, size_t count, uint64_t position);
    // Sends the records written behind; false when any of them did not reach the file (or an
    // earlier sending failed and no write has reported it yet).
    bool flush();

  private:
    enum class Holds { nothing, read_ahead, written_behind };
    void make_window();
    // Whether records written from position on may be held: the file is open for writing,
    // and the disk and the file size limit have room for a whole window.
    bool may_write_behind(uint64_t position) const;
    void release();
    // The error of the records that did not reach the file (0: the disk was full), reported
    // once.
    uint16_t lost_error();

    int fd_ = -1;
    std::unique_ptr<uint8_t[]> window_;
    Holds holds_ = Holds::nothing;
    uint64_t start_ = 0;           // the file position of the window's first byte
    size_t length_ = 0;            // the bytes it holds
    unsigned long writes_at_ = 0;  // file_writes() when the window was read
    bool lost_ = false;            // records written behind did not reach the file
    uint16_t lost_error_ = 0;
};

// Sends the records that any FileBlocks holds written behind; every other host file service
// calls it first.
void flush_written_behind();
// A count of the writes to host files, so that a window read ahead knows it may be stale.
unsigned long file_writes();
void note_file_write();

}  // namespace host
