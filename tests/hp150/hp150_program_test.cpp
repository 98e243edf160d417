// The HP-150 build's answers as the commands that reach them give them, through the whole
// program on the fake PC.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/startup.h"
#include "core/system_layer.h"
#include "system/hp150/hp150_port.h"
#include "tests/support/program_fixture.h"

namespace tarnel::test {
namespace {

// The handle must be clear before the program starts: the idle hook below takes any handle other
// than no_port_handle as a sign that CONNECT has opened the port.
class Hp150ProgramTest : public ProgramTest {
  protected:
    Hp150ProgramTest() { hp150::forget_port(); }
    ~Hp150ProgramTest() override { hp150::forget_port(); }
};

TEST_F(Hp150ProgramTest, GreetsAsTheHp150) {
    std::string screen = run("");
    // The greeting line is 22 characters, and its line end makes 24.
    EXPECT_EQ(screen.substr(0, 24), "HP-150 Tarnel-MS V2.27\r\n");
}

// The code SET BAUD stored stays, although the line's speed is unchanged.
TEST_F(Hp150ProgramTest, SetBaudIsNotImplementedYetStatusShowsTheNewRate) {
    std::string screen = run("set baud 1200\rstatus\r");
    EXPECT_TRUE(shows(screen, "1200\r\r\nCommand not implemented.\r\nTarnel-MS>status")) << screen;
    EXPECT_TRUE(shows(screen, " Baud rate is 1200 ")) << screen;
    // The command is abandoned after its own message, so the parser must not add a complaint of
    // its own.
    EXPECT_FALSE(shows(screen, "?Not confirmed")) << screen;
    // The fake line still has speed 0 while STATUS reports 1200: the rate shown is the stored code
    // and not what the port does.
    EXPECT_EQ(pc.com1().speed(), 0u);
}

TEST_F(Hp150ProgramTest, SetHeath19EmulationIsNotImplementedAndStaysOn) {
    std::string screen = run("set heath19-emulation off\rstatus\r");
    EXPECT_TRUE(shows(screen, "off\r\r\nCommand not implemented.\r\nTarnel-MS>status")) << screen;
    EXPECT_TRUE(shows(screen, " HEATH-19 emulation On ")) << screen;
    EXPECT_FALSE(shows(screen, "?Not confirmed")) << screen;
}

// The two commands answer differently: SHOW KEY prints the build's definition text, and SET KEY
// gives an error with a leading question mark.
TEST_F(Hp150ProgramTest, KeyDefinitionsAreNotImplemented) {
    std::string screen = run("show key\rset key\r");
    EXPECT_TRUE(shows(screen, "Not implemented.")) << screen;
    EXPECT_TRUE(shows(screen, "set key\r\r\n?Not implemented\r\n")) << screen;
}

TEST_F(Hp150ProgramTest, SetPortTwoThenConnectOpensComTwoAndCloseGivesItBack) {
    // Once the port is open (and flushed): the host's text, then a key and the way out.
    int stage = 0;
    // Runs whenever the program waits idly. Stage 0 delivers the host's text once the port is
    // open, since opening drops what came earlier. Stage 1 waits until both the device and the
    // read buffer are empty, so that the way out cannot overtake text not yet shown. Stage 2 does
    // nothing more.
    pc.on_idle([&stage](FakePc& machine) {
        if (hp150::port_handle == hp150::no_port_handle || machine.keys_left() != 0) {
            return;
        }
        if (stage == 0) {
            machine.com2().deliver("from two");
            stage = 1;
        } else if (stage == 1 && machine.com2().waiting() == 0 && waiting_count == 0) {
            // The literal is split because "\x1dc" would be read as one hex escape.
            machine.type(
                "a\x1d"
                "c");
            stage = 2;
        }
    });
    std::string screen = run("set port 2\rconnect\r");
    EXPECT_TRUE(shows(screen, "from two")) << screen;
    EXPECT_EQ(pc.com2().sent(), "\xE1");
    EXPECT_EQ(pc.com1().sent(), "");
    // Leaving CONNECT must close the port, not just return to the prompt.
    EXPECT_EQ(hp150::port_handle, hp150::no_port_handle);
    EXPECT_TRUE(shows(screen, "\r\nTarnel-MS>")) << screen;
}

TEST_F(Hp150ProgramTest, StatusNamesTheSecondPort) {
    // COM2 is stored as port_select 0, so STATUS has to turn the setting back into the number 2.
    std::string screen = run("set port com2\rstatus\r");
    EXPECT_TRUE(shows(screen, " Communications port: 2 ")) << screen;
}

}  // namespace
}  // namespace tarnel::test
