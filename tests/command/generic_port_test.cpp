// The generic build's port: opened on demand, the "Handle: " dialogue when DOS refuses the
// device, SET PORT, reading with parity, writing through the auxiliary device.

#include "system/generic/generic_port.h"

#include "tests/support/parser_fixture.h"

namespace tarnel::test {
namespace {

// Each of these texts begins with its own line break and ends without one, so the tests can join
// them in the order in which they appear on the screen.
const std::string cannot_open = "\r\n?Warning: Cannot open com port";
const std::string enter_handle =
    "\r\nEnter a file handle.  Check your DOS manual if you are"
    "\r\nnot certain what value to supply (generally 3).";
const std::string handle_not_known =
    "\r\nWarning: Handle not known."
    "\r\nAny routine using the communications port will"
    "\r\nprobably not work.";
// These two lines also end handle_not_known; on their own they follow cannot_open when SET PORT
// DEVICE fails.
const std::string probably_not_work =
    "\r\nAny routine using the communications port will\r\nprobably not work.";

class GenericPortTest : public ParserTest {
  protected:
    GenericPortTest() { sys_startup(); }

    // The call runs inside the fake PC, and its result comes out through the captured variable. An
    // empty result covers several cases in the tests below: no byte waiting, a port that could not
    // be opened, and a read that DOS refused.
    std::optional<uint8_t> input() {
        std::optional<uint8_t> c;
        pc.run([&] { c = sys_port_input(); });
        return c;
    }

    // The keys are what follows SET PORT, because the function is called directly at the test
    // prompt.
    std::string set_port(std::string_view keys) {
        return run_at_prompt(keys, [] { sys_set_port(); });
    }
};

TEST_F(GenericPortTest, TheFirstInputOpensTheDeviceOfTheCurrentPort) {
    pc.com1().deliver("A");
    // One call both opens the device and returns the byte already waiting there.
    EXPECT_EQ(input(), 'A');
    EXPECT_EQ(input(), std::nullopt);
    EXPECT_EQ(waiting_count, 0);
    EXPECT_NE(generic::port_handle, generic::no_port_handle);
    EXPECT_EQ(pc.take_screen(), "");
}

TEST_F(GenericPortTest, TheEighthBitIsClearedUnlessParityIsNone) {
    // Two equal bytes let the same value be read under each parity: 0xC1 stays whole with none and
    // becomes 0x41 with even.
    pc.com1().deliver("\xC1\xC1");
    EXPECT_EQ(input(), 0xC1);
    current_port().parity = parity_even;
    EXPECT_EQ(input(), 0x41);
}

TEST_F(GenericPortTest, ADeviceDosRefusesAsksForAHandleOnce) {
    pc.com1().set_connected(false);
    pc.type("3\r");
    EXPECT_EQ(input(), std::nullopt);
    EXPECT_EQ(pc.take_screen(), cannot_open + enter_handle + "\r\nHandle: 3\r");
    EXPECT_EQ(generic::port_handle, 3);
    // The accepted handle is kept, so this second read must bring neither the warning nor the
    // question again.
    input();
    EXPECT_EQ(pc.take_screen(), "");
}

TEST_F(GenericPortTest, AnAnswerThatIsNoNumberAsksAgainWithoutAMessage) {
    pc.com1().set_connected(false);
    // A letter and an empty line each bring just a new "Handle: ". Blanks inside an answer are
    // skipped, so " 1 2" is taken as 12.
    pc.type("x\r\r 1 2\r");
    input();
    EXPECT_EQ(pc.take_screen(),
              cannot_open + enter_handle + "\r\nHandle: x\r\r\nHandle: \r\r\nHandle:  1 2\r");
    EXPECT_EQ(generic::port_handle, 12);
}

TEST_F(GenericPortTest, ControlCAtTheHandleQuestionLeavesThePortUnknown) {
    pc.com1().set_connected(false);
    pc.type("\x03");
    EXPECT_EQ(input(), std::nullopt);
    EXPECT_EQ(pc.take_screen(), cannot_open + enter_handle + "\r\nHandle:  ^C" + handle_not_known);
    EXPECT_EQ(generic::port_handle, generic::no_port_handle);
    // The next input asks again.
    pc.type("3\r");
    input();
    EXPECT_EQ(pc.take_screen(), cannot_open + enter_handle + "\r\nHandle: 3\r");
}

TEST_F(GenericPortTest, AReadThatDosRefusesIsReported) {
    pc.write_file("OUT.TXT", "data");
    // A handle opened for writing alone is valid, yet DOS refuses to read from it. Setting it
    // directly also keeps the input call from opening the COM device first.
    pc.run([] { generic::port_handle = dos::open_handle("OUT.TXT", dos::access_write).value; });
    EXPECT_EQ(input(), std::nullopt);
    EXPECT_EQ(pc.take_screen(), "\r\nError reading from device");
}

TEST_F(GenericPortTest, SetPortNumbersChooseThePortSettings) {
    // Port 1 is stored as 1 and port 2 as 0. In the last entry ESC finds COM1 and COM2 both
    // possible and waits, and the "2" then settles it; the literal is split so that the 2 is not
    // read as part of \x1b.
    const std::pair<const char*, uint8_t> choices[] = {{"2\r", 0},
                                                       {"1\r", 1},
                                                       {"com2\r", 0},
                                                       {"com1\r", 1},
                                                       {"com\x1b"
                                                        "2\r",
                                                        0}};
    for (const auto& [keys, port_select] : choices) {
        // Starting from the other port (0 becomes 1, 1 becomes 0) makes a command that changes
        // nothing fail the check.
        settings.port_select = port_select ^ 1;
        set_port(keys);
        EXPECT_EQ(settings.port_select, port_select) << keys;
    }
}

TEST_F(GenericPortTest, SetPortNeedsTheEndOfTheLine) {
    EXPECT_EQ(set_port("2 x\r"), "2 x\r");
    // The extra word spoils the confirmation, and the port stays as it was: the choice takes
    // effect after the end of the line has been read.
    EXPECT_EQ(settings.port_select, 1);
    EXPECT_EQ(set_port("?"),
              "? One of the following:\r\n\t1\t2\tCOM1\tCOM2\tDEVICE\tFILE-HANDLE"
              "\r\nP>");
}

TEST_F(GenericPortTest, APortNumberKeepsTheHandleInUse) {
    pc.com1().deliver("\xC1");
    // ports[1] holds the settings of port 2, although port_select is 0 for that port.
    settings.ports[1].parity = parity_space;
    input();  // opens COM1 with nothing yet read... the byte is read here
    pc.com1().deliver("\xC1");
    set_port("2\r");
    EXPECT_EQ(input(), 0x41);  // still COM1, with port 2's parity
}

TEST_F(GenericPortTest, SetPortDeviceOpensTheNamedDevice) {
    // The byte waits on COM2 while port 1 is the current one, so reading 'z' shows that the named
    // device was opened.
    pc.com2().deliver("z");
    EXPECT_EQ(set_port("device\rCOM2\r"), "device\r\r\nDevice: COM2\r");
    EXPECT_EQ(input(), 'z');
}

TEST_F(GenericPortTest, SetPortDeviceThatCannotBeOpenedWarns) {
    EXPECT_EQ(set_port("device\rNOSUCH\r"),
              "device\r\r\nDevice: NOSUCH\r" + cannot_open + probably_not_work);
    EXPECT_EQ(generic::port_handle, generic::no_port_handle);
    EXPECT_EQ(set_port("device\r?"),
              "device\r\r\nDevice: ?\r\nName for your systems auxiliary port \r\nDevice: ");
}

TEST_F(GenericPortTest, SetPortFileHandleTakesAtMostFourDigits) {
    // A fifth digit makes the whole answer invalid; it is not cut to 1234. A digit followed by a
    // letter, as in " 7x", is refused too, and neither leaves a handle behind.
    EXPECT_EQ(set_port("file-handle\r12345\r"),
              "file-handle\r\r\nHandle: 12345\r" + handle_not_known);
    EXPECT_EQ(generic::port_handle, generic::no_port_handle);
    set_port("f\r 7x\r");
    EXPECT_EQ(generic::port_handle, generic::no_port_handle);
    set_port("fi\r7\r");
    EXPECT_EQ(generic::port_handle, 7);
    EXPECT_EQ(set_port("f\r?"), "f\r\r\nHandle: ?\r\nA four digit file handle \r\nHandle: ");
}

TEST_F(GenericPortTest, OutputGoesToTheAuxiliaryDeviceWithParity) {
    pc.run([] {
        sys_port_output('a');
        current_port().parity = parity_odd;
        sys_port_output('A');
        current_port().parity = parity_mark;
        sys_port_output('A');
    });
    // 'a' passes unchanged without parity. 'A' is 0x41 with two bits set, so odd parity adds the
    // eighth bit and gives 0xC1; mark parity sets that bit whatever the count.
    EXPECT_EQ(pc.com1().sent(), "a\xC1\xC1");
}

}  // namespace
}  // namespace tarnel::test
