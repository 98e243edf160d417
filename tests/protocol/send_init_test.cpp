/*
 * Checks how the two sides of a transfer settle their parameters: build_send_init writes our nine
 * fields, apply_peer_init reads the peer's and stores the outcome in the global settings, and
 * acknowledge_send_init answers. What one exchange settles is what the next one announces, so the
 * tests reset the globals between independent cases and leave them alone where a repeat is the
 * point. The block check has an order of its own: the exchange itself runs with type 1, and the
 * agreed type takes over only after the acknowledgement has gone out.
 */
#include "protocol/send_init.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/protocol_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/packet.h"
#include "protocol/packet_frame.h"
#include "protocol/packet_io.h"
#include "tests/protocol/test_machine.h"

namespace {

using namespace tarnel;
using Bytes = std::vector<uint8_t>;
using protocol_test::frame_of;
using protocol_test::machine;

// The fields a peer with every default sends.
const std::string default_fields = "~- @-#Y1~";

class SendInit : public ::testing::Test {
  protected:
    void SetUp() override { protocol_test::reset_all(); }

    // Takes the fields by length, so a short string stands for a peer that leaves out the later
    // ones.
    static bool apply(const std::string& fields) {
        return apply_peer_init(reinterpret_cast<const uint8_t*>(fields.data()),
                               static_cast<int>(fields.size()));
    }
};

TEST_F(SendInit, DefaultFieldsAndFrame) {
    uint8_t data[send_init_length];
    ASSERT_EQ(build_send_init(data), 9);
    // Numbers travel as themselves plus 32: MAXL 94 as 126, TIME 13 as 45, NPAD 0 as 32, EOL 13 as
    // 45. PADC 0 travels as 64, its control bit flipped. In the frame below, LEN 44 is 32 plus
    // nine data characters, SEQ, TYPE and one check character.
    EXPECT_EQ(Bytes(data, data + 9), (Bytes{126, 45, 32, 64, 45, 35, 89, 49, 126}));
    const std::string fields(data, data + 9);
    EXPECT_EQ(frame_of('S', 0, fields),
              (Bytes{1, 44, 32, 83, 126, 45, 32, 64, 45, 35, 89, 49, 126, 34, 13}));
}

// A repeat_prefix of 0 means no repeat counts; it goes out as a space, which keeps the field in
// place.
TEST_F(SendInit, AnnouncesSpaceWithoutRepeatCounts) {
    repeat_prefix = 0;
    settings.block_check = 3;
    uint8_t data[send_init_length];
    build_send_init(data);
    EXPECT_EQ(data[7], '3');
    EXPECT_EQ(data[8], ' ');
}

// One peer's fields: before runs after the reset and sets up our side, and holds then looks at
// what was settled.
struct FieldCase {
    const char* what;
    std::function<void()> before;
    std::string fields;
    std::function<bool()> holds;
};

TEST_F(SendInit, FieldRules) {
    // A number field is its character less 32. "*" is 10 and is raised to 20; "\x98" is 120 and is
    // cut to 94; "\xc8" gives 168, which is -88 in a signed byte and so ends at 20. TIME "-" is
    // 13, the same as ours, and becomes 18, so that the two sides do not time out together. PADC
    // flips bit 64: "?" is 127 and "A" is 1, while "a" gives the printable 33 and falls back to 0.
    const std::vector<FieldCase> cases{
        {"only MAXL",
         [] {
             // Starts from values other than the defaults, so that the check shows a missing field
             // being reset and not merely left alone.
             settings.send_timeout = 20;
             settings.eight_bit_prefix = '&';
             settings.block_check_setting = 3;
         },
         "~",
         [] {
             return settings.send_packet_length == 94 && settings.send_timeout == 8 &&
                    settings.send_padding == 0 && settings.send_padchar == 0 &&
                    settings.send_eol == 13 && settings.receive_prefix == '#' &&
                    settings.eight_bit_prefix == 'Y' && settings.block_check == 1 &&
                    repeat_prefix == 0;
         }},
        {"MAXL 10", [] {}, "*", [] { return settings.send_packet_length == 20; }},
        {"MAXL 120", [] {}, "\x98", [] { return settings.send_packet_length == 94; }},
        {"MAXL negative", [] {}, "\xc8", [] { return settings.send_packet_length == 20; }},
        {"MAXL 95", [] {}, "\x7f", [] { return settings.send_packet_length == 94; }},
        {"MAXL under SET", [] { settings.send_packet_length = 60; }, "~",
         [] { return settings.send_packet_length == 60; }},
        {"TIME equal to ours", [] {}, "~-", [] { return settings.send_timeout == 18; }},
        {"TIME 5", [] {}, "~%", [] { return settings.send_timeout == 5; }},
        {"TIME 0 is the default", [] {}, "~ ", [] { return settings.send_timeout == 8; }},
        {"NPAD 3", [] {}, "~-#", [] { return settings.send_padding == 3; }},
        {"PADC DEL", [] {}, "~- ?", [] { return settings.send_padchar == 127; }},
        {"PADC A", [] {}, "~- A", [] { return settings.send_padchar == 1; }},
        {"PADC printable", [] {}, "~- a", [] { return settings.send_padchar == 0; }},
        {"EOL 10", [] {}, "~- @*", [] { return settings.send_eol == 10; }},
        {"EOL 40", [] {}, "~- @H", [] { return settings.send_eol == 13; }},
        {"EOL negative", [] {}, "~- @\x05", [] { return settings.send_eol == 13; }},
        {"QCTL", [] {}, "~- @-!", [] { return settings.receive_prefix == '!'; }},
        {"QCTL control", [] {}, "~- @-\x05", [] { return settings.receive_prefix == '#'; }},
        {"CHKT agreed", [] { settings.block_check_setting = 3; }, "~- @-#Y3",
         [] { return settings.block_check == 3 && protocol_state.agreed_block_check == 3; }},
        {"CHKT differs", [] { settings.block_check_setting = 3; }, "~- @-#Y2",
         [] { return settings.block_check == 1; }},
        {"CHKT garbage", [] { settings.block_check_setting = 3; }, "~- @-#Y9",
         [] { return settings.block_check == 1; }},
        {"REPT space", [] {}, "~- @-#Y1 ", [] { return repeat_prefix == 0; }},
        {"REPT tilde", [] { repeat_prefix = 0; }, default_fields,
         [] { return repeat_prefix == '~'; }},
        {"REPT clashes with QCTL", [] {}, "~- @-~Y1~", [] { return repeat_prefix == 0; }},
        {"REPT clashes with QBIN", [] {}, "~- @-#~1~",
         [] { return settings.eight_bit_prefix == '~' && repeat_prefix == 0; }},
        {"empty", [] { settings.send_packet_length = 60; }, "",
         [] {
             // An empty field gives 80 even over a SET value of 60, whereas a MAXL of 94 leaves
             // that 60 standing.
             return settings.send_packet_length == 80 && settings.send_timeout == 8 &&
                    settings.eight_bit_prefix == 'Y' && settings.block_check == 1 &&
                    repeat_prefix == 0;
         }},
    };
    for (const FieldCase& c : cases) {
        protocol_test::reset_all();
        c.before();
        EXPECT_TRUE(apply(c.fields)) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// "?" to "_" as QCTL would make a control character and its image one; such a peer settles
// nothing.
TEST_F(SendInit, AControlImageAsQctlIsRefused) {
    // Both ends of the refused range and one character inside it; the loop further down takes its
    // two outer neighbours.
    for (const char qctl : {'?', 'A', '_'}) {
        protocol_test::reset_all();
        // MAXL "*" and EOL "*" would settle as 20 and 10, so finding 80 and 13 afterwards shows
        // that nothing was stored before the refusal.
        EXPECT_FALSE(apply(std::string("*- @*") + qctl + "Y1~")) << qctl;
        EXPECT_EQ(settings.send_packet_length, 80) << qctl;
        EXPECT_EQ(settings.send_eol, 13) << qctl;
        EXPECT_EQ(settings.receive_prefix, '#') << qctl;
    }
    for (const char qctl : {'>', '`'}) {
        protocol_test::reset_all();
        EXPECT_TRUE(apply(std::string("~- @-") + qctl + "Y1~")) << qctl;
        EXPECT_EQ(settings.receive_prefix, qctl);
    }
}

TEST_F(SendInit, EightBitPrefixRule) {
    struct Case {
        uint8_t ours, peers, result;
    };
    // "Y" means willing, so it takes the other side's prefix; two equal prefixes stand, and two
    // different ones or an "N" on either side give "N". Letters, a space and "?" cannot be
    // prefixes and count as "Y", but "#" gives "N".
    const std::vector<Case> cases{
        {'&', 'Y', '&'}, {'Y', 'Y', 'Y'}, {'Y', '&', '&'}, {'&', '%', 'N'},
        {'&', '&', '&'}, {'&', 'N', 'N'}, {'N', '&', 'N'}, {'N', 'Y', 'N'},
        {'Y', 'N', 'N'}, {'Y', 'A', 'Y'}, {'Y', ' ', 'Y'}, {'Y', '#', 'N'},
        {'#', 'Y', 'N'}, {'A', 'Y', 'Y'}, {'Y', '`', '`'}, {'Y', '?', 'Y'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settle_eight_bit_prefix(c.ours, c.peers), c.result)
            << c.ours << " with " << c.peers;
    }
}

// Our "&" meets the peer's "Y" and stays, and the peer's space turns repeat counts off; the next
// Send-Init announces both results.
TEST_F(SendInit, SettledValuesStayForTheNextExchange) {
    settings.eight_bit_prefix = '&';
    apply("~- @-#Y1 ");
    uint8_t data[send_init_length];
    build_send_init(data);
    EXPECT_EQ(data[6], '&');
    EXPECT_EQ(data[8], ' ');
}

// The receiver's side of a Send-Init whose acknowledgement is lost, with type 3 agreed: the
// repeated S is verified with type 1 and acknowledged with type 1, the acknowledgement still
// announces 3, and both sides go on with 3.
TEST_F(SendInit, RepeatedSendInitKeepsTheAgreedType) {
    settings.block_check_setting = 3;
    const std::string offer = "~- @-#Y3~";
    const Bytes send_init = frame_of('S', 0, offer);
    // Set only after the S frame is built, which has to carry a type 1 check. The receiver starts
    // with 3 to show that an S is verified with type 1 whatever is in use.
    settings.block_check = 3;

    machine.arrive(send_init);
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(settings.block_check, 1);
    ASSERT_TRUE(apply_peer_init(incoming_packet.data, incoming_packet.data_length));
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    ASSERT_TRUE(acknowledge_send_init());
    EXPECT_EQ(settings.block_check, 3);
    const Bytes first_ack = machine.sent;
    // Mark, LEN, SEQ, TYPE, nine fields, one check character and the end-of-line.
    ASSERT_EQ(first_ack.size(), 15u);
    EXPECT_EQ(first_ack[1], 32 + 9 + 2 + 1);  // type-1 length
    // The data starts at index 4, and CHKT is its eighth field.
    EXPECT_EQ(first_ack[4 + 7], '3');

    // The acknowledgement is lost; the sender repeats its S.
    machine.sent.clear();
    machine.arrive(send_init);
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'S');
    outgoing_packet.sequence_number = incoming_packet.sequence_number;
    // The fields are not applied again this time. Receiving the S has put the type back to 1, so
    // the 3 expected below can only come from the type kept from the first exchange.
    ASSERT_TRUE(acknowledge_send_init());
    EXPECT_EQ(machine.sent, first_ack);
    EXPECT_EQ(settings.block_check, 3);

    // A sender that settles from this acknowledgement agrees on 3 as well.
    protocol_test::reset_all();
    settings.block_check_setting = 3;
    // Only an S or a verified N switches the type on arrival, so the sender must already be at
    // type 1 to verify this Y.
    settings.block_check = 1;
    machine.arrive(first_ack);
    ASSERT_TRUE(receive_packet());
    settings.block_check = 3;  // restored from saved_block_check
    ASSERT_TRUE(apply_peer_init(incoming_packet.data, incoming_packet.data_length));
    EXPECT_EQ(settings.block_check, 3);
}

// The agreed type is put in place even when the acknowledgement could not be sent.
TEST_F(SendInit, AcknowledgementSendFailureIsReported) {
    machine.accept_outputs = 0;
    protocol_state.agreed_block_check = 2;
    EXPECT_FALSE(acknowledge_send_init());
    EXPECT_EQ(settings.block_check, 2);
}

}  // namespace
