// The packet layer against a scripted line, a scripted keyboard and a virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "protocol/retries.h"
#include "protocol/send_init.h"
#include "tests/protocol/test_machine.h"
#include "transfer/transfer_counters.h"

namespace {

using namespace tarnel;
using protocol_test::frame_of;
using protocol_test::machine;

const std::vector<uint8_t> ack0{1, 35, 32, 89, 62, 13};

// Tests queue characters, silences and keys on the machine in the order they are to happen, then
// call the packet layer and look at what it sent, showed or stored. The settings and the machine
// are globals, so they are reset before each test.
class PacketLine : public ::testing::Test {
  protected:
    void SetUp() override { protocol_test::reset_all(); }

    // Both values matter: without the timer flag no time-out applies, and with the flag a time-out
    // of 0 still means none.
    static void timer_on(uint8_t seconds) {
        settings.timer = 1;
        settings.send_timeout = seconds;
    }

    // A silent line and an eight-second time-out, starting at the time of day given: the wait
    // gives up between 8 and 9 seconds later (the clock counts hundredths).
    static void expect_eight_second_time_out_from(int hour, int minute, int second,
                                                  int hundredths) {
        timer_on(8);
        machine.set_time(hour, minute, second, hundredths);
        // receive_packet returns false for several reasons, so the elapsed clock is what shows
        // that the time-out ended the wait.
        const long start = machine.clock;
        EXPECT_FALSE(receive_packet());
        EXPECT_FALSE(machine.ran_dry);
        EXPECT_GE(machine.clock - start, 800);
        EXPECT_LT(machine.clock - start, 900);
    }

    // The E packet "User intervention" as it goes on the line.
    static std::vector<uint8_t> user_intervention_frame(uint16_t sequence) {
        return frame_of('E', sequence, "User intervention");
    }
};

// The noise holds an end-of-line of its own, which must not end the wait, because no mark has come
// before it.
TEST_F(PacketLine, ReceivesAPacketAfterNoise) {
    machine.arrive({'x', 13, 'y'});
    machine.arrive(frame_of('D', 9, "abc"));
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'D');
    EXPECT_EQ(incoming_packet.sequence_number, 9);
}

// The frame just sent is fed back as input. Its type equals the last type sent, so the same
// receive_packet call drops it and goes on to the Y.
TEST_F(PacketLine, EchoOfOurPacketIsSkippedWithoutLocalEcho) {
    outgoing_packet.sequence_number = 4;
    outgoing_packet.data_length = 0;
    ASSERT_TRUE(send_packet('D'));
    machine.arrive(machine.sent);  // the host echoes it
    machine.arrive(frame_of('Y', 4, ""));
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'Y');
}

// With local echo on, the host is not expected to echo, so a D after our own D is taken as the
// peer's packet.
TEST_F(PacketLine, WithLocalEchoTheSameTypeIsAPacket) {
    current_port().local_echo = 1;
    outgoing_packet.data_length = 0;
    ASSERT_TRUE(send_packet('D'));
    machine.arrive(frame_of('D', 0, ""));
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'D');
}

// Setting last_sent_type alone is enough to make the D an echo. The 7 seconds of silence that
// follow fit in the 8 allowed only because they are counted from the echo.
TEST_F(PacketLine, EchoStartsAFreshWait) {
    timer_on(8);
    protocol_state.last_sent_type = 'D';
    machine.arrive(frame_of('D', 0, "echo"));
    machine.wait_polls(700);  // 7 s after the echo
    machine.arrive(frame_of('Y', 0, ""));
    EXPECT_TRUE(receive_packet());
}

// The silences add up to 24 seconds, three times the limit, but no single gap is longer than 6.
TEST_F(PacketLine, EveryCharacterRestartsTheTimeOut) {
    timer_on(8);
    for (int i = 0; i < 4; ++i) {
        machine.arrive({'.'});  // dropped while looking for the mark
        machine.wait_polls(600);
    }
    machine.arrive(ack0);
    EXPECT_TRUE(receive_packet());
    EXPECT_FALSE(machine.ran_dry);
}

TEST_F(PacketLine, DoubleMarksAndAMarkInTheMiddle) {
    machine.arrive({1});
    machine.arrive(ack0);
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'Y');

    machine.arrive({1, '(', '!', 'D', 'a', 'b'});
    machine.arrive(ack0);
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.type, 'Y');
    // Only the six characters of the second packet remain: the new mark threw away what had been
    // stored of the first.
    EXPECT_EQ(packet_line.length, 6);
}

// The 119 characters are those between the mark and the end-of-line. Four of them are already in
// ack0, so 115 are added, and the line is 121 long with its two ends.
TEST_F(PacketLine, LineOf119CharactersIsAccepted) {
    std::vector<uint8_t> line = ack0;
    line.insert(line.end() - 1, 119 - 4, 'j');  // trailing characters are ignored
    ASSERT_EQ(line.size(), 119 + 2u);
    machine.arrive(line);
    EXPECT_TRUE(receive_packet());
}

// One character more than the line can hold. The stored part is dropped, mark included, and what
// follows is stored from the start, so the line that reaches the end-of-line does not begin with a
// mark and fails to parse.
TEST_F(PacketLine, LongerLineIsDroppedAndItsEndIsABadPacket) {
    std::vector<uint8_t> line = ack0;
    line.insert(line.end() - 1, 120 - 4, 'j');
    machine.arrive(line);
    machine.arrive(ack0);
    EXPECT_FALSE(receive_packet());
    EXPECT_NE(packet_line.chars[0], 1);
    EXPECT_TRUE(receive_packet());  // the next packet is received normally
}

TEST_F(PacketLine, FarTooLongLineNeverOverruns) {
    machine.arrive({1});
    machine.arrive(std::vector<uint8_t>(5000, 'z'));
    machine.arrive({13});
    EXPECT_FALSE(receive_packet());
    EXPECT_LE(packet_line.length, packet_line_size);
}

// The end-of-line alone does not complete the packet here. Characters before the handshake are
// thrown away, and the Q still in the script shows that reading stops right at the handshake
// character.
TEST_F(PacketLine, HandshakeHoldsThePacketUntilItsCharacter) {
    current_port().handshake = 1;
    machine.arrive(ack0);
    machine.arrive({'a', 'b'});
    machine.arrive({current_port().handshake_char});
    machine.arrive({'Q'});
    ASSERT_TRUE(receive_packet());
    ASSERT_FALSE(machine.script.empty());
    EXPECT_EQ(machine.script.front().value, 'Q');
}

// The packet itself is whole and valid, yet it is not delivered, because the wait for the
// handshake fails.
TEST_F(PacketLine, HandshakeThatNeverComesTimesOut) {
    timer_on(8);
    current_port().handshake = 1;
    machine.arrive(ack0);
    EXPECT_FALSE(receive_packet());
    EXPECT_FALSE(machine.ran_dry);
}

// The first packet was complete but still held back for its handshake, so the mark of the second
// one replaces it.
TEST_F(PacketLine, MarkWhileWaitingForHandshakeStartsANewLine) {
    current_port().handshake = 1;
    machine.arrive(frame_of('D', 1, "first"));
    machine.arrive(frame_of('D', 2, "second"));
    machine.arrive({current_port().handshake_char});
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(incoming_packet.sequence_number, 2);
}

// Return only makes this one wait fail: neither the transfer state nor the interrupt flag changes,
// so the caller may try again.
TEST_F(PacketLine, ReturnEndsTheWaitAtOnce) {
    machine.press(13);
    EXPECT_FALSE(receive_packet());
    EXPECT_EQ(protocol_state.transfer_state, 0);
    EXPECT_EQ(process.interrupt_flag, 0);
    EXPECT_FALSE(machine.ran_dry);
}

// The key takes effect in the middle of a packet, and the peer is told nothing: no error packet
// goes out, unlike with Control-E.
TEST_F(PacketLine, ControlCAbortsWithoutAPacket) {
    machine.arrive({1, '#'});
    machine.press(3);
    EXPECT_FALSE(receive_packet());
    EXPECT_EQ(process.interrupt_flag, 'C');
    EXPECT_EQ(protocol_state.transfer_state, 'A');
    EXPECT_TRUE(machine.sent.empty());
}

TEST_F(PacketLine, ControlESendsUserInterventionAndAborts) {
    outgoing_packet.sequence_number = 6;
    ASSERT_TRUE(send_packet('D'));
    // Forgets the D frame, so that the comparison below sees only the error packet, which carries
    // the D packet's number 6.
    machine.sent.clear();
    machine.press(5);
    EXPECT_FALSE(receive_packet());
    EXPECT_EQ(process.interrupt_flag, 'E');
    EXPECT_EQ(protocol_state.transfer_state, 'A');
    EXPECT_EQ(machine.sent, user_intervention_frame(6));
    EXPECT_FALSE(machine.ran_dry);
}

// The key comes after LEN, with the rest of the packet still to arrive. The packet must be
// delivered all the same; only the flag is set, and the transfer state stays 0 for other code to
// act on the flag.
TEST_F(PacketLine, ControlXAndZLetThePacketArriveAndShowTheNotice) {
    struct Case {
        uint8_t key, flag;
        const char* notice;
    };
    for (const Case c : {Case{24, 'X', "File interrupt"}, Case{26, 'Z', "File group interrupt"}}) {
        protocol_test::reset_all();
        machine.arrive({1, '#'});
        machine.press(c.key);
        machine.arrive({' ', 'Y', '>', 13});
        ASSERT_TRUE(receive_packet()) << c.notice;
        EXPECT_EQ(process.interrupt_flag, c.flag);
        EXPECT_EQ(protocol_state.transfer_state, 0);
        // The notice starts 22 columns into the row, after the space kept for the row's label.
        EXPECT_EQ(machine.row_text(11).substr(22), c.notice);
    }
}

TEST_F(PacketLine, OtherKeysAreIgnored) {
    machine.press('a');
    machine.press(27);
    machine.arrive(ack0);
    EXPECT_TRUE(receive_packet());
    EXPECT_EQ(process.interrupt_flag, 0);
}

// The minute turns over half a second into the wait, so the seconds of the deadline are smaller
// than those of the start: 59.50 plus 8 is 7.50 in the next minute.
TEST_F(PacketLine, TimeOutCountsFromHundredthsPastTheMinute) {
    expect_eight_second_time_out_from(10, 41, 59, 50);
}

// The deadline, 00:00:05, is an earlier time of day than the start, so a plain comparison of the
// two would end the wait at once.
TEST_F(PacketLine, TimeOutAcrossMidnight) {
    expect_eight_second_time_out_from(23, 59, 57, 0);
}

TEST_F(PacketLine, WithoutTimerASilentLineWaitsForAKey) {
    // At a hundredth of a second a poll this is 500 seconds of silence. The empty script
    // afterwards shows that the wait lasted through all of it and ended with the key.
    machine.wait_polls(50'000);
    machine.press(13);
    EXPECT_FALSE(receive_packet());
    EXPECT_TRUE(machine.script.empty());
    EXPECT_FALSE(machine.ran_dry);

    timer_on(0);  // a time-out of 0 means none
    machine.wait_polls(50'000);
    machine.press(13);
    EXPECT_FALSE(receive_packet());
    EXPECT_TRUE(machine.script.empty());
}

// Told once, 30 seconds into the wait (the clock moves a hundredth a poll); every way out ends
// the event wait, so a wait that ends sooner tells nothing.
TEST_F(PacketLine, WithoutTimerTheStallIsToldOnceAfterThirtySeconds) {
    transfer_counters.screen_up = true;
    const std::string told = "No character for 30 seconds";
    // 29.9 seconds, just short of the point where the message is due.
    machine.wait_polls(2'990);
    machine.press(13);
    EXPECT_FALSE(receive_packet());
    EXPECT_EQ(machine.console.find(told), std::string::npos);
    EXPECT_EQ(machine.event_flag, nullptr);

    // 90 seconds hold three spans of 30, so a message repeated in each span would be found by the
    // second search.
    machine.wait_polls(9'000);
    machine.press(13);
    EXPECT_FALSE(receive_packet());
    const size_t at = machine.console.find(told);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(machine.console.find(told, at + 1), std::string::npos);
    EXPECT_EQ(machine.event_flag, nullptr);
}

// The bit is cleared, not checked. "Y" (89) has four one bits, so even parity would leave its
// eighth bit clear, yet the packet is accepted with the bit set. The mark and the end-of-line
// carry the bit too and must still be recognised.
TEST_F(PacketLine, ParityClearsTheEighthBit) {
    current_port().parity = parity_even;
    std::vector<uint8_t> line;
    for (uint8_t c : ack0) {
        line.push_back(c | 0x80);
    }
    machine.arrive(line);
    EXPECT_TRUE(receive_packet());
}

// An earlier XOFF is taken back only once the backlog has shrunk: at 600 waiting characters
// nothing is sent, at 100 one XON goes out and xoff_sent is cleared, so that it is not sent again.
TEST_F(PacketLine, XonIsSentWhenTheBacklogIsSmall) {
    current_port().flow_control = 1;
    xoff_sent = 1;
    waiting_count = 600;
    machine.arrive({'a'});
    ASSERT_TRUE(wait_for_character());
    EXPECT_TRUE(machine.sent.empty());
    waiting_count = 100;
    machine.arrive({'b'});
    ASSERT_TRUE(wait_for_character());
    EXPECT_EQ(machine.sent, std::vector<uint8_t>{xon_char});
    EXPECT_EQ(xoff_sent, 0);
}

TEST_F(PacketLine, PaddingGoesBeforeTheMark) {
    struct Case {
        uint8_t count;
        size_t pads;
    };
    // 128 is the largest count honoured; from 129 on no padding is sent at all, rather than 128
    // characters.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{128, 128}, Case{129, 0}, Case{255, 0}}) {
        machine.sent.clear();
        settings.send_padding = c.count;
        settings.send_padchar = 0;
        outgoing_packet.data_length = 0;
        outgoing_packet.sequence_number = 0;
        ASSERT_TRUE(send_packet('Y'));
        std::vector<uint8_t> expected(c.pads, 0);
        expected.insert(expected.end(), ack0.begin(), ack0.end());
        EXPECT_EQ(machine.sent, expected) << int(c.count);
    }
}

// The port takes three characters and refuses the fourth of a six-character frame. The type is
// recorded even so, and the input was flushed once.
TEST_F(PacketLine, SendFlushesInputAndFailsWhenThePortRefuses) {
    machine.accept_outputs = 3;
    outgoing_packet.data_length = 0;
    EXPECT_FALSE(send_packet('Y'));
    EXPECT_EQ(machine.input_flushes, 1);
    EXPECT_EQ(protocol_state.last_sent_type, 'Y');
}

TEST_F(PacketLine, FirstEightBitCharacterWarnsOnce) {
    packet_data[0] = 0xC1;
    outgoing_packet.data_length = 1;
    ASSERT_TRUE(send_packet('D'));
    EXPECT_EQ(machine.row_text(11).substr(22), "Warning - Non Ascii char");
    // Clears the machine's screen record but not the program's own state, so the program still
    // remembers that it has warned; the empty positions then show that nothing more was displayed.
    machine.reset();
    ASSERT_TRUE(send_packet('D'));
    EXPECT_TRUE(machine.positions.empty());
}

// Both rows show the raw frame from its mark through its check, without the end-of-line.
TEST_F(PacketLine, DebugShowsBothPackets) {
    settings.debug = 1;
    outgoing_packet.data_length = 0;
    ASSERT_TRUE(send_packet('B'));
    const std::string sent(machine.sent.begin(), machine.sent.end() - 1);
    EXPECT_EQ(machine.row_text(12), "Spack:  " + sent);
    machine.arrive(ack0);
    ASSERT_TRUE(receive_packet());
    EXPECT_EQ(machine.row_text(14), std::string("Rpack:  \x01# Y>"));
}

// The number 12 comes from the packet just received. The "$" ends the text and is not sent, and
// the "#" goes out as it is, without a prefix.
TEST_F(PacketLine, ErrorPacketCarriesTheLastSequenceNumber) {
    machine.arrive(frame_of('D', 12, "x"));
    ASSERT_TRUE(receive_packet());
    send_error_packet("Tarnel-MS: File #1 not found$");
    EXPECT_EQ(machine.sent, frame_of('E', 12, "Tarnel-MS: File #1 not found"));
}

// The peer's MAXL bounds LEN of an error packet too; a MAXL below 20 is taken as 20.
TEST_F(PacketLine, ErrorPacketIsCutToThePeersPacketLength) {
    // At 101 characters the text is longer than the 91 that fit in the longest packet, LEN 94 with
    // a type 1 check, so it is cut in all the cases.
    const std::string text =
        "Tarnel-MS: A message longer than the longest packet any peer accepts, with #, & and ~ "
        "in it, and more";
    struct Case {
        uint8_t maxl;
        uint8_t check_type;
        int settled_length;
    };
    const Case cases[] = {{94, 1, 94}, {94, 3, 94}, {40, 2, 40}, {20, 1, 20},
                          {20, 3, 20}, {10, 1, 20}, {10, 3, 20}};
    for (const Case& c : cases) {
        protocol_test::reset_all();
        // Our setting has to match the type the peer names, or the exchange would settle on type 1
        // and the lengths below would not hold.
        settings.block_check_setting = c.check_type;
        std::string fields = "~- @-#Y1~";
        fields[0] = static_cast<char>(c.maxl + 32);
        fields[7] = static_cast<char>('0' + c.check_type);
        ASSERT_TRUE(apply_peer_init(reinterpret_cast<const uint8_t*>(fields.data()),
                                    static_cast<int>(fields.size())));
        send_error_packet((text + "$").c_str());
        ASSERT_GE(machine.sent.size(), 4u);
        EXPECT_EQ(machine.sent[1] - 32, c.settled_length) << int(c.maxl);
        // LEN also counts SEQ, TYPE and the check. For a MAXL of 40 and check type 2, that leaves
        // 40 - 2 - 2 = 36 characters of text.
        const int data_length = machine.sent[1] - 32 - 2 - c.check_type;
        EXPECT_EQ(machine.sent, frame_of('E', 0, text.substr(0, data_length))) << int(c.maxl);
    }
}

// 16 characters, SEQ, TYPE and one check character make 19, within the 20 allowed. Prefixing "#",
// "~" and "&" would make it 22 and cut the text.
TEST_F(PacketLine, ShortErrorTextGoesWhole) {
    settings.send_packet_length = 20;
    send_error_packet("Tarnel-MS: #1 ~&$");
    EXPECT_EQ(machine.sent, frame_of('E', 0, "Tarnel-MS: #1 ~&"));
}

// The number is the one in protocol_state, the packet still wanted, and not that of a packet that
// arrived.
TEST_F(PacketLine, NakCarriesTheExpectedNumberAndCountsARetry) {
    protocol_state.sequence_number = 33;
    count_retry_and_nak();
    EXPECT_EQ(transfer_counters.retries, 1);
    EXPECT_EQ(machine.row_text(9).substr(22), "1");
    EXPECT_EQ(machine.sent, frame_of('N', 33, ""));
}

TEST_F(PacketLine, NoRetryIsCountedWhileAborting) {
    protocol_state.transfer_state = 'A';
    count_retry();
    EXPECT_EQ(transfer_counters.retries, 0);
}

// If not even the NAK can be sent, the transfer goes to state "A" and the file is aborted, once.
TEST_F(PacketLine, FailedNakAbandonsTheTransfer) {
    machine.accept_outputs = 0;
    send_nak();
    EXPECT_EQ(protocol_state.transfer_state, 'A');
    EXPECT_EQ(machine.file_aborts, 1);
}

}  // namespace
