/*
 * Serves small positioned reads and writes from one window per object, which is empty, filled by a
 * read, or collecting adjoining writes. A request that does not suit the window's state empties it
 * first and goes on from there. Two process-wide variables tie the objects together: a pointer to
 * the window with unsent records, and a write count that tells a read window it is stale. An
 * object does not close its descriptor, which must stay open until the object is flushed or
 * destroyed.
 */
#include "platform/host/file_blocks.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cstring>

namespace host {

namespace {

FileBlocks* holding = nullptr;  // the one window that holds records written behind
unsigned long writes = 0;

}  // namespace

void flush_written_behind() {
    if (holding != nullptr) {
        holding->flush();
    }
}

unsigned long file_writes() {
    return writes;
}

void note_file_write() {
    ++writes;
}

FileBlocks::~FileBlocks() {
    flush();
}

FileBlocks::FileBlocks(FileBlocks&& other) noexcept {
    *this = std::move(other);
}

FileBlocks& FileBlocks::operator=(FileBlocks&& other) noexcept {
    if (this != &other) {
        flush();
        fd_ = other.fd_;
        window_ = std::move(other.window_);
        holds_ = other.holds_;
        start_ = other.start_;
        length_ = other.length_;
        writes_at_ = other.writes_at_;
        lost_ = other.lost_;
        lost_error_ = other.lost_error_;
        // The process-wide pointer must follow the records to their new owner; left on other, the
        // next flush_written_behind() would find nothing to send there.
        if (holding == &other) {
            holding = this;
        }
        other.holds_ = Holds::nothing;
        other.lost_ = false;
    }
    return *this;
}

void FileBlocks::release() {
    if (holding == this) {
        holding = nullptr;
    }
    holds_ = Holds::nothing;
    length_ = 0;
}

void FileBlocks::make_window() {
    if (!window_) {
        window_ = std::make_unique<uint8_t[]>(block_size);
    }
}

IoResult FileBlocks::read_at(void* buffer, size_t count, uint64_t position) {
    if (holds_ == Holds::written_behind && !flush()) {
        return {0, lost_error()};
    }
    if (holds_ == Holds::read_ahead && writes_at_ != writes) {
        release();
    }
    if (holds_ == Holds::nothing) {
        if (count > block_size) {
            return read_file_at(fd_, buffer, count, position);
        }
        flush_written_behind();
        make_window();
        IoResult read = read_file_at(fd_, window_.get(), block_size, position);
        if (read.error != 0) {
            // The error may lie past this record: the record is read alone, so that it
            // fails only where it happens.
            return read_file_at(fd_, buffer, count, position);
        }
        holds_ = Holds::read_ahead;
        start_ = position;
        length_ = read.count;
        writes_at_ = writes;
    }
    const uint64_t end = start_ + length_;
    // A window shorter than a block ends where the file did when it was read.
    const bool inside = position >= start_ &&
                        (position + count <= end || (length_ < block_size && position <= end));
    if (!inside) {
        release();
        // Recurses once at most: the window is empty now, so the next pass either reads directly
        // or fills a window that begins at position and so covers the request.
        return read_at(buffer, count, position);
    }
    const size_t served = position + count <= end ? count : static_cast<size_t>(end - position);
    std::memcpy(buffer, window_.get() + (position - start_), served);
    return {served, 0};
}

IoResult FileBlocks::write_at(const void* data, size_t count, uint64_t position) {
    // The record passed in is not written: the failure of earlier ones is returned in its place.
    if (lost_) {
        lost_ = false;
        return {0, lost_error_};
    }
    if (holds_ == Holds::read_ahead) {
        release();
    }
    // With start_ 1000 and length_ 256, a record at 1256 joins the window and one at 1300 sends it
    // first; so does a record that would take length_ past 65536.
    if (holds_ == Holds::written_behind &&
        (position != start_ + length_ || length_ + count > block_size) && !flush()) {
        return {0, lost_error()};
    }
    // Counted when the record is accepted, not when it is sent, so that read-ahead windows go
    // stale at once.
    note_file_write();
    if (holds_ == Holds::nothing) {
        if (count > block_size || !may_write_behind(position)) {
            return write_file_at(fd_, data, count, position);
        }
        flush_written_behind();
        make_window();
        holds_ = Holds::written_behind;
        start_ = position;
        holding = this;
    }
    std::memcpy(window_.get() + length_, data, count);
    length_ += count;
    return {count, 0};
}

bool FileBlocks::flush() {
    if (holds_ != Holds::written_behind) {
        return !lost_;
    }
    const size_t length = length_;
    // Emptied before the write, so a failed sending is not tried again. release() zeroes length_,
    // hence the copy above, but leaves start_ and the window's bytes alone.
    release();
    IoResult written = write_file_at(fd_, window_.get(), length, start_);
    if (written.error != 0 || written.count < length) {
        lost_ = true;
        lost_error_ = written.error;
    }
    return !lost_;
}

uint16_t FileBlocks::lost_error() {
    lost_ = false;
    return lost_error_;
}

bool FileBlocks::may_write_behind(uint64_t position) const {
    const int access = ::fcntl(fd_, F_GETFL);
    if (access < 0 || (access & O_ACCMODE) == O_RDONLY) {
        return false;  // the write fails, and at once
    }
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        (limit.rlim_cur != RLIM_INFINITY && position + block_size > limit.rlim_cur)) {
        return false;
    }
    // Two whole windows must be free: with f_frsize 4096, 32 available units (131072 bytes) pass
    // and 31 do not.
    struct statvfs disk;
    return ::fstatvfs(fd_, &disk) == 0 &&
           static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize >= 2 * block_size;
}

}  // namespace host
