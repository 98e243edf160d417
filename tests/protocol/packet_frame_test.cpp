#include "protocol/packet_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "protocol/block_check.h"
#include "protocol/packet.h"
#include "tests/protocol/test_machine.h"

namespace {

using namespace tarnel;
using protocol_test::frame_of;

class PacketParse : public ::testing::Test {
  protected:
    void SetUp() override { protocol_test::reset_all(); }

    static LineVerdict parse(const std::vector<uint8_t>& line, uint8_t echo_type = 0) {
        return parse_packet_line(line.data(), static_cast<int>(line.size()), echo_type);
    }

    static std::string received_data() {
        return {reinterpret_cast<const char*>(incoming_packet.data), incoming_packet.data_length};
    }

    // An N packet with the given LEN value and a check of the type that LEN implies.
    static std::vector<uint8_t> nak_with_len(uint8_t len_value, uint16_t sequence) {
        std::vector<uint8_t> line{1, static_cast<uint8_t>(len_value + 32),
                                  static_cast<uint8_t>(sequence + 32), 'N'};
        const BlockCheck check =
            compute_block_check(line.data() + 1, 3, static_cast<uint8_t>(len_value - 2));
        line.insert(line.end(), check.chars, check.chars + check.length);
        line.push_back(13);
        return line;
    }
};

TEST_F(PacketParse, RoundTripOfEveryCheckType) {
    for (uint8_t type = 1; type <= 3; ++type) {
        settings.block_check = type;
        const auto line = frame_of('D', 17, "hello#M#J");
        ASSERT_EQ(parse(line), LineVerdict::good) << int(type);
        EXPECT_EQ(incoming_packet.type, 'D');
        EXPECT_EQ(incoming_packet.sequence_number, 17);
        EXPECT_EQ(received_data(), "hello#M#J");
        EXPECT_EQ(incoming_packet.data[incoming_packet.data_length], 0);
    }
}

TEST_F(PacketParse, BadLines) {
    const auto good = frame_of('D', 3, "abc");
    struct Case {
        const char* what;
        std::vector<uint8_t> line;
    };
    std::vector<Case> cases{
        {"empty", {}},
        {"no mark", {'#', ' ', 'Y', '>', 13}},
        {"only marks", {1, 1, 1, 13}},
        {"ends after LEN", {1, '#', 13}},
        {"ends after SEQ", {1, '#', ' ', 13}},
        {"truncated data", {good.begin(), good.begin() + 5}},
        {"no end-of-line and short", {good.begin(), good.end() - 2}},
        {"LEN past the end", {1, '~', ' ', 'D', 'a', 'b', 13}},
        {"8-bit LEN", {1, 200, ' ', 'D', 'a', 'b', 13}},
        {"non-printable check", {1, '#', ' ', 'Y', 3, 13}},
        {"check is the end-of-line", {1, '#', ' ', 'Y', 13}},
    };
    auto wrong_check = good;
    wrong_check[wrong_check.size() - 2] ^= 1;
    cases.push_back({"wrong check", wrong_check});
    auto wrong_data = good;
    wrong_data[5] = 'x';
    cases.push_back({"damaged data", wrong_data});
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.line), LineVerdict::bad) << c.what;
    }
}

TEST_F(PacketParse, MarksRestartThePacket) {
    const auto good = frame_of('Y', 0, "");
    std::vector<uint8_t> doubled{1};
    doubled.insert(doubled.end(), good.begin(), good.end());
    EXPECT_EQ(parse(doubled), LineVerdict::good);

    std::vector<uint8_t> broken{1, '&', '!', 'D', 'x', 'y'};  // a packet cut off by a new mark
    broken.insert(broken.end(), good.begin(), good.end());
    EXPECT_EQ(parse(broken), LineVerdict::good);
    EXPECT_EQ(incoming_packet.type, 'Y');

    std::vector<uint8_t> junk_first{'x', 'y', 'z'};
    junk_first.insert(junk_first.end(), good.begin(), good.end());
    EXPECT_EQ(parse(junk_first), LineVerdict::good);
}

TEST_F(PacketParse, CharactersAfterTheCheckAreIgnored) {
    auto line = frame_of('Y', 4, "");
    line.insert(line.end() - 1, {'j', 'u', 'n', 'k'});
    EXPECT_EQ(parse(line), LineVerdict::good);
}

TEST_F(PacketParse, SequenceNumberIsNotReducedModulo64) {
    const std::vector<uint8_t> line = nak_with_len(3, 70);  // SEQ character 'f'
    ASSERT_EQ(parse(line), LineVerdict::good);
    EXPECT_EQ(incoming_packet.sequence_number, 70);
}

TEST_F(PacketParse, EchoOfOurOwnTypeIsReportedBeforeVerifying) {
    auto line = frame_of('D', 1, "abc");
    line[line.size() - 2] ^= 1;  // even a damaged echo is an echo
    EXPECT_EQ(parse(line, 'D'), LineVerdict::echo);
    EXPECT_EQ(parse(line, 'Y'), LineVerdict::bad);
}

TEST_F(PacketParse, SendInitIsVerifiedWithTypeOneAndThenSetsIt) {
    settings.block_check = 1;
    const auto send_init = frame_of('S', 0, "~- @-#Y3~");
    settings.block_check = 3;
    ASSERT_EQ(parse(send_init), LineVerdict::good);
    EXPECT_EQ(settings.block_check, 1);
}

TEST_F(PacketParse, VerifiedNakSetsTheTypeItImplies) {
    settings.block_check = 1;
    ASSERT_EQ(parse(nak_with_len(5, 2)), LineVerdict::good);  // LEN "%": check length 3
    EXPECT_EQ(settings.block_check, 3);
    EXPECT_EQ(incoming_packet.data_length, 0);
    ASSERT_EQ(parse(nak_with_len(4, 2)), LineVerdict::good);
    EXPECT_EQ(settings.block_check, 2);
}

// Kept on purpose: an N of LEN 34 has a check length of 0, is verified as type 1, and its one
// check character would be the end-of-line.
TEST_F(PacketParse, NakOfLength34IsBad) {
    settings.block_check = 3;
    EXPECT_EQ(parse({1, 34, ' ', 'N', 13}), LineVerdict::bad);
    EXPECT_EQ(settings.block_check, 3);
}

// A damaged mark makes data characters look like LEN, SEQ and TYPE: a false N that does not
// verify must not change the type in use.
TEST_F(PacketParse, FalseNakThatFailsLeavesTheTypeInUse) {
    settings.block_check = 1;
    std::vector<uint8_t> false_nak = nak_with_len(94, 7);  // would imply type 92
    false_nak[4] ^= 1;
    EXPECT_EQ(parse(false_nak), LineVerdict::bad);
    EXPECT_EQ(settings.block_check, 1);

    const auto good = frame_of('D', 8, "data");
    ASSERT_EQ(parse(good), LineVerdict::good);
}

TEST_F(PacketParse, DamagedSendInitLeavesTheTypeInUse) {
    settings.block_check = 1;
    auto send_init = frame_of('S', 0, "~- @-#Y3~");
    send_init[6] ^= 2;
    settings.block_check = 3;
    EXPECT_EQ(parse(send_init), LineVerdict::bad);
    EXPECT_EQ(settings.block_check, 3);
}

// The type a verified N implies is kept as the check it selects, so an N of LEN 94 that
// verifies as type 3 leaves 3, never a 92 that later arithmetic would trip over.
TEST_F(PacketParse, VerifiedLongNakLeavesTypeThree) {
    ASSERT_EQ(parse(nak_with_len(94, 7)), LineVerdict::good);
    EXPECT_EQ(settings.block_check, 3);
}

TEST_F(PacketParse, OverlongInputNeverOverrunsTheDataArea) {
    std::vector<uint8_t> line{1, 255, ' ', 'D'};
    line.insert(line.end(), 400, 'a');
    line.push_back(13);
    EXPECT_EQ(parse(line), LineVerdict::bad);
}

TEST_F(PacketParse, BuildingRecordsTheOutgoingPacket) {
    settings.block_check = 2;
    settings.send_start = 2;
    settings.send_eol = 10;
    const auto frame = frame_of('F', 63, "NAME");
    EXPECT_EQ(frame.front(), 2);
    EXPECT_EQ(frame.back(), 10);
    EXPECT_EQ(frame[2], 63 + 32);
    EXPECT_EQ(outgoing_packet.type, 'F');
    EXPECT_EQ(outgoing_packet.block_check, 2);
}

}  // namespace
