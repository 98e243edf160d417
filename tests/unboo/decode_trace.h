#pragma once

// Runs boot files through the decoder in memory and records everything it reports, so
// that tests and the fuzzer can compare decodings.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "unboo/data_decoder.h"
#include "unboo/name_line.h"

namespace unboo_test {

// Events are placed by the number of bytes decoded before them, so their order counts.
struct Trace {
    std::string bytes;
    std::vector<std::pair<std::size_t, int>> runs;                 // offset, count
    std::vector<std::pair<std::size_t, std::uint64_t>> cut_lines;  // offset, line

    bool operator==(const Trace&) const = default;
};

class Recorder final : public unboo::DecodeEvents {
  public:
    void decoded(std::span<const std::uint8_t> bytes) override {
        trace.bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void null_run(int count) override { trace.runs.emplace_back(trace.bytes.size(), count); }
    void cut_group(std::uint64_t line) override {
        trace.cut_lines.emplace_back(trace.bytes.size(), line);
    }

    Trace trace;
};

// Feeds `data` (data lines, from line 2 on) in chunks of `chunk_size` bytes.
inline Trace decode_data(std::string_view data, std::size_t chunk_size) {
    Recorder recorder;
    unboo::DataDecoder decoder(recorder);
    for (std::size_t at = 0; at < data.size(); at += chunk_size) {
        decoder.feed(data.substr(at, chunk_size));
    }
    decoder.finish();
    return recorder.trace;
}

struct BootDecoding {
    std::string name;
    bool too_long = false;
    Trace data;

    bool operator==(const BootDecoding&) const = default;
};

// Decodes a whole boot file read in chunks of `chunk_size` bytes, as the program does;
// the data lines are not decoded when the first line is too long.
inline BootDecoding decode_boot_file(std::string_view file, std::size_t chunk_size) {
    unboo::NameLine name_line;
    Recorder recorder;
    unboo::DataDecoder decoder(recorder);
    for (std::size_t at = 0; at < file.size(); at += chunk_size) {
        std::string_view chunk = file.substr(at, chunk_size);
        if (!name_line.complete()) {
            chunk.remove_prefix(name_line.feed(chunk));
        }
        decoder.feed(chunk);
    }
    name_line.finish();
    BootDecoding result{std::string(name_line.name()), name_line.too_long(), {}};
    if (!result.too_long) {
        decoder.finish();
        result.data = recorder.trace;
    }
    return result;
}

}  // namespace unboo_test
