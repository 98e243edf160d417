#pragma once
// A tmpfs of a few hundred KiB mounted on a directory for one test, to meet a full disk or a
// read-only one for real. Mounting needs root; where it cannot be done the test skips with
// the reason.
//
//   SmallDisk disk(directory, 256, SmallDisk::writable);
//   if (!disk.mounted()) GTEST_SKIP() << disk.why_not();

#include <cstddef>
#include <filesystem>
#include <string>

namespace tarnel::test {

class SmallDisk {
  public:
    enum Access { writable, read_only };

    SmallDisk(const std::filesystem::path& directory, size_t kibibytes, Access access);
    // Detached even while a program still works in it, so the directory can go.
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }

  private:
    std::filesystem::path directory_;
    bool mounted_ = false;
    std::string why_not_;
};

}  // namespace tarnel::test
