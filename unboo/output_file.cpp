/*
 * Builds the output under a temporary name and renames it at the end: create, writes to the
 * stream, close, then put_in_place, in that order. The destructor cleans up after whichever step
 * was the last to succeed.
 */
#include "unboo/output_file.h"

#include <cerrno>
#include <cstdio>

namespace unboo {

namespace {

constexpr int temporary_name_tries = 100;
constexpr std::size_t stream_buffer_size = std::size_t{1} << 20;

// ".NAME.unboo", then ".NAME.1.unboo" ...
std::string temporary_name(const std::string& name, int n) {
    return "." + name + (n == 0 ? "" : "." + std::to_string(n)) + ".unboo";
}

}  // namespace

OutputFile::~OutputFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!temporary_.empty() && !placed_) {
        std::remove(temporary_.c_str());
    }
}

// "x" creates only a file that does not exist, which a link in its place counts as.
bool OutputFile::create() {
    for (int n = 0; n < temporary_name_tries; ++n) {
        const std::string name = temporary_name(name_, n);
        stream_ = std::fopen(name.c_str(), "wbx");
        if (stream_ != nullptr) {
            temporary_ = name;
            buffer_.resize(stream_buffer_size);
            // The buffer must be set before the first write and outlive the stream; the destructor
            // closes the stream before the members go.
            std::setvbuf(stream_, buffer_.data(), _IOFBF, buffer_.size());
            return true;
        }
        // Only a name already taken is worth trying the next number.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool OutputFile::close() {
    std::FILE* stream = stream_;
    // Cleared first because fclose ends the stream even when it fails, and the destructor must not
    // close it again.
    stream_ = nullptr;
    return std::fclose(stream) == 0;
}

bool OutputFile::put_in_place() {
    placed_ = std::rename(temporary_.c_str(), name_.c_str()) == 0;
    return placed_;
}

}  // namespace unboo
