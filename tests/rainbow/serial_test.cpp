// The receive ring, the flow control and the port's opening through the emulated uPD7201.

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "tests/rainbow/rainbow_fixture.h"

namespace tarnel::test {
namespace {

using SerialTest = RainbowTest;

TEST_F(SerialTest, NulAndDelNeverReachTheRing) {
    sys_port_open();
    arrive(
        std::string("a\0\x7f"
                    "b\x80\xff",
                    6));
    EXPECT_EQ(waiting_count, 4);
    EXPECT_EQ(take_all_input(), "ab\x80\xff");  // all eight bits of the others
    EXPECT_EQ(waiting_count, 0);
}

TEST_F(SerialTest, NothingWaitingAnswersAtOnce) {
    sys_port_open();
    EXPECT_FALSE(sys_port_input().has_value());
    EXPECT_EQ(waiting_count, 0);
}

// What the program does while it waits for a key (firmware function 6): the line is taken
// in, and with nothing shown the host's idle wait lets the clock go on.
void look_at_the_keyboard() {
    rainbow::read_key();
}

std::string letters(int count) {
    std::string data;
    for (int i = 0; i < count; ++i) {
        data.push_back(static_cast<char>('a' + i % 26));
    }
    return data;
}

// With flow control on, the ring stops taking characters once more than 1536 wait; the XOFF
// goes out a little later, then the ring takes what still comes. XON once 512 wait.
TEST_F(SerialTest, TwoThousandAtOnceGiveOneXoffAndOneXon) {
    sys_port_open();
    const std::string data = letters(2000);
    pc.com1().deliver(data);
    machine.take_in_line();
    EXPECT_EQ(waiting_count, 256);  // at most 256 come in at a time
    for (int look = 0; look < 10; ++look) {
        look_at_the_keyboard();
    }
    EXPECT_EQ(waiting_count, 1537);
    EXPECT_TRUE(machine.line_held());  // the rest waits in the host line
    EXPECT_EQ(pc.com1().sent(), "");
    std::string received;
    while (pc.com1().sent().empty() && received.size() < 100) {
        received.push_back(static_cast<char>(*sys_port_input()));
        look_at_the_keyboard();
    }
    EXPECT_EQ(pc.com1().sent(), "\x13");  // a quarter of a second later
    EXPECT_TRUE(xoff_sent);
    while (received.size() < data.size()) {
        look_at_the_keyboard();
        if (std::optional<uint8_t> c = sys_port_input()) {
            received.push_back(static_cast<char>(*c));
        }
        if (waiting_count > 512) {
            EXPECT_EQ(pc.com1().sent(), "\x13") << received.size();
        }
    }
    EXPECT_EQ(pc.com1().sent(), "\x13\x11");
    EXPECT_FALSE(xoff_sent);
    EXPECT_EQ(received, data);
}

dos::InterruptHandler counted_handler = nullptr;
int handler_calls = 0;
void counting_handler() {
    ++handler_calls;
    counted_handler();
}

// What came while the program held interrupts off waits in the controller: one interrupt
// takes it all in order, the flow control deciding on each character, until the ring stops
// taking; what it leaves waits for room.
TEST_F(SerialTest, OneInterruptTakesWhatTheControllerHolds) {
    sys_port_open();
    counted_handler = rainbow::read_vector(rainbow::serial_vector_late);
    rainbow::write_vector(rainbow::serial_vector_late, counting_handler);
    arrive(letters(1535));
    rainbow::disable_interrupts();
    arrive("x\x13y");
    handler_calls = 0;
    rainbow::enable_interrupts();
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(waiting_count, 1537);  // the host's XOFF is no data
    EXPECT_TRUE(xoff_received);
    rainbow::disable_interrupts();
    arrive("z\x11");
    handler_calls = 0;
    rainbow::enable_interrupts();  // past 1536: the ring takes no more for now
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(machine.serial().received_count(), 2);
    EXPECT_TRUE(xoff_received);
    std::string received = take_all_input();
    machine.service_interrupts();  // room again
    received += take_all_input();
    EXPECT_EQ(received, letters(1535) + "xyz");
    EXPECT_FALSE(xoff_received);
}

// At a look the line brings what it has as fast as the handler takes it: one interrupt for
// all of it.
TEST_F(SerialTest, ALooksCharactersComeWhileTheHandlerTakesThem) {
    sys_port_open();
    counted_handler = rainbow::read_vector(rainbow::serial_vector_late);
    rainbow::write_vector(rainbow::serial_vector_late, counting_handler);
    pc.com1().deliver(letters(100));
    handler_calls = 0;
    machine.take_in_line();
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(take_all_input(), letters(100));
}

TEST_F(SerialTest, ARingThatEmptiesBeforeTheXoffIsDueSendsNone) {
    sys_port_open();
    arrive(letters(1537));
    EXPECT_EQ(take_all_input().size(), 1537u);
    EXPECT_EQ(pc.com1().sent(), "");
    arrive("z");
    EXPECT_EQ(take_all_input(), "z");  // taken again
}

// Without flow control a full ring leaves the rest in the host line: nothing is dropped.
TEST_F(SerialTest, WithoutFlowControlAFullRingHoldsTheLineBack) {
    current_port().flow_control = 0;
    sys_port_open();
    const std::string data = letters(5000);
    pc.com1().deliver(data);
    for (int look = 0; look < 30; ++look) {
        look_at_the_keyboard();
    }
    EXPECT_EQ(waiting_count, 2048);
    EXPECT_TRUE(machine.line_held());
    std::string received;
    while (received.size() < data.size()) {
        look_at_the_keyboard();
        if (std::optional<uint8_t> c = sys_port_input()) {
            received.push_back(static_cast<char>(*c));
        }
        ASSERT_LE(waiting_count, 2048);
    }
    EXPECT_EQ(received, data);
    EXPECT_EQ(pc.com1().sent(), "");
}

TEST_F(SerialTest, HostXoffAndXonSwitchOutputAlsoWithTheEighthBit) {
    sys_port_open();
    arrive("\x93");
    EXPECT_TRUE(xoff_received);
    arrive("\x11");
    EXPECT_FALSE(xoff_received);
    arrive("\x13");
    EXPECT_TRUE(xoff_received);
    arrive("\x91");
    EXPECT_FALSE(xoff_received);
    EXPECT_EQ(waiting_count, 0);  // flow characters are not data
    current_port().flow_control = 0;
    arrive("\x93\x11");
    EXPECT_FALSE(xoff_received);
    EXPECT_EQ(take_all_input(), "\x93\x11");
}

TEST_F(SerialTest, OutputWaitsForXonThenSendsAnyway) {
    sys_port_open();
    arrive("\x13");
    EXPECT_TRUE(sys_port_output('a'));  // the host never sends XON: 65536 polls, then send
    EXPECT_EQ(pc.com1().sent(), "a");
    EXPECT_FALSE(xoff_received);
}

TEST_F(SerialTest, OutputGoesThroughParity) {
    current_port().parity = parity_even;
    EXPECT_TRUE(sys_port_output('C'));
    current_port().parity = parity_space;
    EXPECT_TRUE(sys_port_output(0xC1));
    EXPECT_EQ(pc.com1().sent(),
              "\xc3"
              "A");
}

TEST_F(SerialTest, OpeningTwiceInstallsOnceAndOneRestoreRemovesIt) {
    const dos::InterruptHandler firmware = rainbow::read_vector(0x44);
    ASSERT_NE(firmware, nullptr);
    EXPECT_EQ(rainbow::read_vector(0xA4), firmware);
    sys_port_open();
    const dos::InterruptHandler installed = rainbow::read_vector(0xA4);
    EXPECT_NE(installed, firmware);
    EXPECT_EQ(rainbow::read_vector(0x44), installed);
    arrive("k");
    sys_port_open();
    EXPECT_EQ(waiting_count, 1);  // the ring keeps what it has
    EXPECT_EQ(rainbow::read_vector(0xA4), installed);
    sys_port_restore();
    EXPECT_EQ(rainbow::read_vector(0x44), firmware);
    EXPECT_EQ(rainbow::read_vector(0xA4), firmware);
    sys_port_restore();  // harmless when not open
    EXPECT_EQ(rainbow::read_vector(0xA4), firmware);
}

TEST_F(SerialTest, OutsideAPortUseNothingIsReceived) {
    arrive("early");
    sys_port_open();
    EXPECT_EQ(waiting_count, 0);
    arrive("in");
    sys_port_restore();
    arrive("late");
    EXPECT_EQ(take_all_input(), "in");
}

TEST_F(SerialTest, FlushEmptiesTheRing) {
    sys_port_open();
    arrive("abc");
    sys_flush_port_input();
    EXPECT_EQ(waiting_count, 0);
    EXPECT_FALSE(sys_port_input().has_value());
    arrive("d");
    EXPECT_EQ(take_all_input(), "d");
}

TEST_F(SerialTest, TransmitAndStatusInterruptsAreReset) {
    sys_port_open();
    sys_port_output('a');
    EXPECT_EQ(machine.serial().pending_cause(), rainbow::cause_a_transmit);
    machine.service_interrupts();
    EXPECT_FALSE(machine.serial().interrupt_requested());
}

int channel_b_calls = 0;
void channel_b_handler() {
    ++channel_b_calls;
    rainbow::out_port(0x43, 0x10);  // reset status interrupts of channel B
}

TEST_F(SerialTest, ChannelBEventsGoToTheHandlerThatWasThere) {
    rainbow::write_vector(0x44, channel_b_handler);
    channel_b_calls = 0;
    sys_port_open();
    machine.serial().raise_channel_b(rainbow::cause_b_receive);
    machine.service_interrupts();
    EXPECT_EQ(channel_b_calls, 1);
    EXPECT_FALSE(machine.serial().interrupt_requested());
}

TEST_F(SerialTest, InterruptsHeldOffWaitUntilAllowed) {
    sys_port_open();
    rainbow::disable_interrupts();
    arrive("ab");  // the controller keeps them
    EXPECT_EQ(waiting_count, 0);
    rainbow::enable_interrupts();
    EXPECT_EQ(take_all_input(), "ab");
}

// The first boards take the controller's interrupt through 44h.
TEST(SerialVectorTest, TheEarlyBoardsVectorWorksToo) {
    reset_program_state();
    FakePc pc;
    rainbow::RainbowMachine machine({.serial_vector = rainbow::serial_vector_early});
    sys_port_open();
    const uint8_t c = 'q';
    machine.arrive(&c, 1);
    EXPECT_EQ(waiting_count, 1);
    sys_port_restore();
}

TEST(SerialLineTest, ATransmitterThatNeverEmptiesFailsTheOutput) {
    reset_program_state();
    FakePc pc;
    pc.com1().set_connected(false);
    rainbow::RainbowMachine machine;
    EXPECT_FALSE(sys_port_output('a'));
}

}  // namespace
}  // namespace tarnel::test
