#include "unboo/output_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <limits>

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

// Put together by hand: a boot file can hold a run item every few characters, and printf
// would cost more than decoding them.
void OutputWriter::null_run(int count) {
    std::array<char, null_run_text.size() + std::numeric_limits<int>::digits10 + 3> line;
    char* const digits = std::copy(null_run_text.begin(), null_run_text.end(), line.begin());
    char* const end = std::to_chars(digits, line.end(), count).ptr;
    *end = '\n';
    std::fwrite(line.data(), 1, static_cast<std::size_t>(end + 1 - line.data()), stdout);
}

void OutputWriter::cut_group(std::uint64_t line) {
    groups_dropped_ = true;
    std::fprintf(stderr, "%.*s%" PRIu64 "\n", static_cast<int>(cut_group_text.size()),
                 cut_group_text.data(), line);
}

}  // namespace unboo
