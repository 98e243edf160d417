#pragma once

#include <cstdint>
#include <cstdio>

#include "unboo/data_decoder.h"

namespace unboo {

// Writes what the decoder finds: the bytes to the output file, a console line for each
// run item, and a message for each cut group.
class OutputWriter final : public DecodeEvents {
  public:
    explicit OutputWriter(std::FILE* file) : file_(file) {}

    void decoded(std::span<const std::uint8_t> bytes) override;
    void null_run(int count) override;
    void cut_group(std::uint64_t line) override;

    // A write to the output file failed; `write_error` is the system's error number.
    bool failed() const { return failed_; }
    int write_error() const { return write_error_; }

    bool groups_dropped() const { return groups_dropped_; }

  private:
    std::FILE* file_;
    bool failed_ = false;
    int write_error_ = 0;
    bool groups_dropped_ = false;
};

}  // namespace unboo
