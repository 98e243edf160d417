#include "unboo/output_writer.h"

#include <cerrno>
#include <cinttypes>

#include "unboo/messages.h"

namespace unboo {

void OutputWriter::decoded(std::span<const std::uint8_t> bytes) {
    if (failed_) {
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        write_error_ = errno;
    }
}

void OutputWriter::null_run(int count) {
    std::printf("%.*s%d\n", static_cast<int>(null_run_text.size()), null_run_text.data(), count);
}

void OutputWriter::cut_group(std::uint64_t line) {
    groups_dropped_ = true;
    std::fprintf(stderr, "%.*s%" PRIu64 "\n", static_cast<int>(cut_group_text.size()),
                 cut_group_text.data(), line);
}

}  // namespace unboo
