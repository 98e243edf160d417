/*
 * Checks the three packet check types, the CRC beneath the third and the printable digits they are
 * written in, then whole frames built with them. Expected values are worked by hand, and the CRC
 * is also compared with a plain bitwise version over random data. The frame tests depend on shared
 * settings: they reset everything first, and frame_of then takes the check type from
 * settings.block_check.
 */
#include "protocol/block_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "protocol/printable.h"
#include "tests/protocol/test_machine.h"

namespace {

using namespace tarnel;

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> check_of(const std::vector<uint8_t>& covered, uint8_t type) {
    const BlockCheck check = compute_block_check(covered.data(), covered.size(), type);
    return {check.chars, check.chars + check.length};
}

// The reference for crc16: it starts at zero, takes the low bit of each byte first and does not
// invert the result.
uint16_t crc_bit_by_bit(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
        }
    }
    return crc;
}

TEST(PrintableEncodings, AreTheirOwnInverses) {
    for (int v = 0; v <= 94; ++v) {
        EXPECT_EQ(value_from_printable(printable_from_value(v)), v);
    }
    for (int x = 0; x < 128; ++x) {
        EXPECT_EQ(control_flip(x), x ^ 64);
        EXPECT_EQ(control_flip(control_flip(x)), x);
    }
    EXPECT_EQ(control_flip(127), '?');
    // 193 ^ 64 is 129, and without the eighth bit 1 remains.
    EXPECT_EQ(control_flip(193), 1);  // the eighth bit never survives the flip
}

// The sum is 97 + 98 + 99 = 294. Its low six bits are 38, written as 38 + 32 = 70; type 2 puts the
// next six bits, 4, before them as 36. Type 3 splits 58E9 hex into 5, 35 and 41.
TEST(BlockCheck, WorkedExampleOverAbc) {
    const auto abc = bytes("abc");
    EXPECT_EQ(check_of(abc, 1), (std::vector<uint8_t>{70}));
    EXPECT_EQ(check_of(abc, 2), (std::vector<uint8_t>{36, 70}));
    EXPECT_EQ(crc16(abc.data(), abc.size()), 0x58E9);
    EXPECT_EQ(check_of(abc, 3), (std::vector<uint8_t>{37, 67, 73}));
}

TEST(BlockCheck, CrcCheckValueAndEmptyInput) {
    const auto digits = bytes("123456789");
    EXPECT_EQ(crc16(digits.data(), digits.size()), 0x2189);
    // With no data the CRC keeps its zero start, and three zero digits are three spaces.
    EXPECT_EQ(crc16(nullptr, 0), 0);
    EXPECT_EQ(check_of({}, 3), (std::vector<uint8_t>{' ', ' ', ' '}));
}

TEST(BlockCheck, TableDrivenCrcMatchesBitByBit) {
    // The fixed seed makes a failure repeatable; lengths run from 0 to 119, so empty data can
    // occur too.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data(random() % 120);
        for (auto& b : data) {
            b = static_cast<uint8_t>(random());
        }
        EXPECT_EQ(crc16(data.data(), data.size()), crc_bit_by_bit(data));
    }
}

// The sums are 232 and 360, whose low six bits are both 40. Type 1 tells them apart because bits 6
// and 7 are added in first, which gives 43 and 41.
TEST(BlockCheck, EighthBitCountsInSumsAndCrc) {
    const std::vector<uint8_t> low{'#', ' ', 'D', 'a'};
    const std::vector<uint8_t> high{'#', ' ', 'D', 'a' | 0x80};
    for (uint8_t type = 1; type <= 3; ++type) {
        EXPECT_NE(check_of(low, type), check_of(high, type)) << int(type);
    }
}

TEST(BlockCheck, TypeInUseSelection) {
    struct Case {
        uint8_t in_use, selected;
    };
    // Values from 128 up select type 1 just as 0 does, while 92 and 127 select type 3.
    for (const Case c :
         {Case{0, 1}, {1, 1}, {2, 2}, {3, 3}, {92, 3}, {127, 3}, {128, 1}, {255, 1}}) {
        EXPECT_EQ(selected_check_type(c.in_use), c.selected) << int(c.in_use);
    }
}

TEST(PacketFrame, AcknowledgementFramesOfEachCheckType) {
    protocol_test::reset_all();
    // The second byte is 32 plus the count of what follows it up to the check's end: 3, 4 or 5
    // here. The check covers length, sequence and type, not the leading 1 or the closing 13.
    const std::vector<std::vector<uint8_t>> expected{
        {1, 35, 32, 89, 62, 13},
        {1, 36, 32, 89, 34, 61, 13},
        {1, 37, 32, 89, 45, 59, 81, 13},
    };
    for (uint8_t type = 1; type <= 3; ++type) {
        settings.block_check = type;
        EXPECT_EQ(protocol_test::frame_of('Y', 0, ""), expected[type - 1]) << int(type);
    }
    const std::vector<uint8_t> covered{37, 32, 89};
    EXPECT_EQ(crc16(covered.data(), covered.size()), 0xD6F1);
}

TEST(PacketFrame, LargestTypeOneFieldHasTildeLength) {
    protocol_test::reset_all();
    // Sequence, type, 91 data bytes and one check byte make 94, the largest count a printable
    // character can hold: 94 + 32 is the tilde.
    const auto frame = protocol_test::frame_of('D', 5, std::string(91, 'x'));
    EXPECT_EQ(frame[1], '~');
    EXPECT_EQ(frame.size(), 1 + 1 + 1 + 1 + 91 + 1 + 1u);
}

}  // namespace
