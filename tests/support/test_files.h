// Files of an end-to-end test: a temporary directory that a program under test works in, and
// whole files written into it and read back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnel::test {

// A new, empty directory under the system's temporary directory, removed with everything in
// it when the object goes.
class TemporaryDirectory {
  public:
    // `prefix` begins the directory's name. Throws std::runtime_error if none can be made.
    explicit TemporaryDirectory(const std::string& prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& contents);
// The whole file, byte for byte; empty if it cannot be opened.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace tarnel::test
