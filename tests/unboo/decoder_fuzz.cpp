// Any bytes as a boot file: read whole and in small chunks, the decoding must be the same,
// and the same as a plain line-by-line decoder written here from the format's steps.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tests/unboo/decode_trace.h"
#include "unboo/name_line.h"

namespace {

using unboo_test::BootDecoding;

// One CR before the LF goes with it, and a last line without an LF still counts. "A\r\nB" gives
// "A" and "B"; a file ending in LF gives no empty line after it.
std::vector<std::string_view> lines_of(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        file.remove_prefix(end == file.npos ? file.size() : end + 1);
    }
    return lines;
}

// Going through unsigned char gives -48 to 207: bytes below "0" turn negative, bytes from 128 up
// stay positive.
int value_of(char c) {
    return static_cast<unsigned char>(c) - 48;
}

void decode_line(std::string_view line, std::uint64_t number, unboo_test::Trace& trace) {
    std::size_t at = 0;
    // A single character left over ends the loop unreported, even a "~" without its count.
    while (line.size() - at >= 2) {
        if (line[at] == '~') {
            const int count = value_of(line[at + 1]);
            // A count below zero, as -1 from "~/", is recorded as a run but adds no bytes.
            trace.runs.emplace_back(trace.bytes.size(), count);
            trace.bytes.append(count > 0 ? count : 0, '\0');
            at += 2;
            continue;
        }
        if (line.size() - at < 4) {
            // Three characters left are reported as a cut group, two are dropped without a word.
            if (line.size() - at == 3) {
                trace.cut_lines.emplace_back(trace.bytes.size(), number);
            }
            return;
        }
        const int w = value_of(line[at]), x = value_of(line[at + 1]);
        const int y = value_of(line[at + 2]), z = value_of(line[at + 3]);
        // The cast keeps the low eight bits. "CF5^" has the values 19, 22, 5 and 46: 4*19+1 = 77,
        // 16*22+1 = 353 or 97, 64*5+46 = 366 or 110, which is "Man".
        trace.bytes += static_cast<char>(static_cast<std::uint8_t>(4 * w + x / 16));
        trace.bytes += static_cast<char>(static_cast<std::uint8_t>(16 * x + y / 4));
        trace.bytes += static_cast<char>(static_cast<std::uint8_t>(64 * y + z));
        at += 4;
    }
}

BootDecoding reference_decoding(std::string_view file) {
    const std::vector<std::string_view> lines = lines_of(file);
    BootDecoding result;
    if (lines.empty()) {
        return result;
    }
    result.name = lines[0].substr(0, unboo::max_name_chars);
    result.too_long = lines[0].size() > unboo::max_name_chars;
    if (result.too_long) {
        return result;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        decode_line(lines[i], i + 1, result.data);
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const BootDecoding whole = unboo_test::decode_boot_file(file, size + 1);
    // The first byte picks a chunk of 1 to 7 bytes; empty input has no first byte to read.
    const std::size_t chunk_size = size == 0 ? 1 : 1 + data[0] % 7;
    if (unboo_test::decode_boot_file(file, chunk_size) != whole) {
        std::abort();
    }
    if (reference_decoding(file) != whole) {
        std::abort();
    }
    return 0;
}
