// Random files with long zero runs go through an encoder written here from the boot file
// format and come back unchanged from the decoder, read in chunks of random sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unboo/decode_trace.h"

namespace {

constexpr std::size_t min_run = 4;     // shorter zero stretches go into groups
constexpr std::size_t max_count = 78;  // count character "~"

char char_of(int value) {
    return static_cast<char>(value + 48);
}

std::string encode_group(const std::string& data, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[at + i]); };
    const std::uint32_t bits = byte(0) << 16 | byte(1) << 8 | byte(2);
    std::string group;
    for (int shift = 18; shift >= 0; shift -= 6) {
        group += char_of(static_cast<int>(bits >> shift & 63));
    }
    return group;
}

std::size_t zeros_at(const std::string& data, std::size_t at) {
    std::size_t end = at;
    while (end < data.size() && data[end] == '\0') {
        ++end;
    }
    return end - at;
}

// The items of `data`: groups of three bytes, and "~" runs for zero stretches, cut into
// runs of random lengths, with an occasional run of none between them.
std::vector<std::string> encode_items(const std::string& data, std::mt19937& random) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t zeros = zeros_at(data, at);
        if (zeros < min_run) {
            EXPECT_GE(data.size() - at, 3u) << "not encodable: a short tail of non-zero bytes";
            items.push_back(encode_group(data, at));
            at += 3;
            continue;
        }
        at += zeros;
        while (zeros > 0) {
            const std::size_t count =
                std::min<std::size_t>(zeros, random() % 2 ? max_count : 1 + random() % max_count);
            items.push_back(std::string{'~', char_of(static_cast<int>(count))});
            zeros -= count;
            if (random() % 16 == 0) {
                items.push_back("~0");
            }
        }
    }
    return items;
}

// Lines of whole items, ended by CR LF or LF alone, some empty, some with one or two
// characters left over at the end, which the decoder must ignore.
std::string boot_file(const std::string& name, const std::vector<std::string>& items,
                      std::mt19937& random) {
    std::string file = name + "\r\n";
    std::size_t next = 0;
    while (next < items.size()) {
        for (std::size_t n = random() % 40; n > 0 && next < items.size(); --n) {
            file += items[next++];
        }
        if (random() % 8 == 0) {
            file += std::string(1 + random() % 2, char_of(static_cast<int>(random() % 64)));
        }
        file += random() % 2 ? "\r\n" : "\n";
    }
    return file;
}

// Random stretches and zero runs; the first byte of a group of random bytes is never 0,
// so every zero run starts where an item starts and the file is exactly encodable.
std::string random_file(std::mt19937& random) {
    std::string data;
    for (std::size_t pieces = random() % 30; pieces > 0; --pieces) {
        if (random() % 3 == 0) {
            const std::size_t longest = random() % 4 == 0 ? 20000 : 300;
            data.append(min_run + random() % longest, '\0');
            continue;
        }
        for (std::size_t groups = random() % 200; groups > 0; --groups) {
            data += static_cast<char>(1 + random() % 255);
            for (int i = 0; i < 2; ++i) {
                data += random() % 4 == 0 ? '\0' : static_cast<char>(random());
            }
        }
    }
    return data;
}

TEST(UnbooRoundTrip, RandomFilesWithZeroRunsComeBackUnchanged) {
    std::mt19937 random(20240611);
    for (int file_number = 0; file_number < 100; ++file_number) {
        const std::string data = random_file(random);
        const std::string file = boot_file("TARNEL.EXE", encode_items(data, random), random);
        const std::size_t chunk_size = 1 + random() % 5000;
        const unboo_test::BootDecoding decoding = unboo_test::decode_boot_file(file, chunk_size);
        EXPECT_EQ(decoding.name, "TARNEL.EXE");
        EXPECT_FALSE(decoding.too_long);
        EXPECT_TRUE(decoding.data.bytes == data)
            << "file " << file_number << ": " << data.size() << " bytes in, "
            << decoding.data.bytes.size() << " out, chunks of " << chunk_size;
        EXPECT_TRUE(decoding.data.cut_lines.empty()) << "file " << file_number;
    }
}

}  // namespace
