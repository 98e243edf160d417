// The master end of a pseudo-terminal as a test drives it: write bytes, wait for text, keep
// everything that was read. Every wait is a poll(2) on the descriptor with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel::test {

// Long enough for a sanitizer build on a loaded machine; a test that passes never waits it out.
inline constexpr std::chrono::milliseconds default_timeout{10000};

// An owned file descriptor, closed on destruction.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

class PtyStream {
  public:
    // Takes the descriptor over and makes it non-blocking.
    explicit PtyStream(UniqueFd fd);

    // Writes all of `bytes`, reading what arrives meanwhile so that a program echoing its input
    // cannot stall both sides.
    ::testing::AssertionResult send(std::string_view bytes,
                                    std::chrono::milliseconds timeout = default_timeout);

    // Waits until `text` appears in what was read after the end of the previous match, then
    // moves that point past it; a failure leaves it where it was.
    ::testing::AssertionResult expect(std::string_view text,
                                      std::chrono::milliseconds timeout = default_timeout);

    // Waits for `prefix` and the end of its line, and gives the text between, without the
    // line end ("COM1 is " gives "/dev/pts/3"). Empty if either does not come.
    std::optional<std::string> expect_line(std::string_view prefix,
                                           std::chrono::milliseconds timeout = default_timeout);

    // Waits until at least `count` bytes in all have been read.
    ::testing::AssertionResult expect_bytes(std::size_t count,
                                            std::chrono::milliseconds timeout = default_timeout);

    // Reads whatever is waiting now, without waiting.
    void read_available();

    // Everything read so far, and the part of it after the end of the last match.
    const std::string& output() const { return output_; }
    std::string_view unmatched_output() const;
    // Makes the next expect look only at what arrives from now on.
    void skip_output() { match_end_ = output_.size(); }

    int fd() const { return fd_.get(); }
    // The other side has closed (read gave end of file or EIO) and nothing more can arrive.
    bool closed() const { return closed_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Waits until the descriptor is readable (and, with `want_write`, writable) or the deadline
    // passes, reading what is there. Returns false at the deadline or when the other side is
    // closed; `writable` tells whether a write can go ahead.
    bool wait_and_read(Clock::time_point deadline, bool want_write, bool& writable);
    ::testing::AssertionResult failure(std::string what) const;

    UniqueFd fd_;
    std::string output_;
    std::size_t match_end_ = 0;
    bool closed_ = false;
};

// `bytes` with controls and 8-bit bytes written as escapes (\r, \n, \e, \xNN), for messages.
std::string printable(std::string_view bytes);

}  // namespace tarnel::test
