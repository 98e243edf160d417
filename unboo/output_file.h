#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace unboo {

// The output file, written under a temporary name beside it and given its name only when it
// is whole. The temporary file is created anew, so no link in its place is followed, and the
// rename replaces whatever holds the name (a link itself, never what it points at). Unless it
// was put in place, what was written is removed when the object goes.
class OutputFile {
  public:
    explicit OutputFile(std::string name) : name_(std::move(name)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with errno set when no temporary file can be made.
    bool create();
    std::FILE* stream() const { return stream_; }
    // Closes the stream; false with errno set when what was buffered cannot be written.
    bool close();
    // Gives the closed file its name; false with errno set.
    bool put_in_place();

  private:
    std::string name_;
    std::string temporary_;
    // The stream's buffer: large, so that the file goes out in few system calls.
    std::vector<char> buffer_;
    std::FILE* stream_ = nullptr;
    bool placed_ = false;
};

}  // namespace unboo
