// Console functions and the MS-DOS Control-C check through the fake host.

#include <gtest/gtest.h>

#include <cctype>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"
#include "tests/support/fake_pc.h"

namespace {

// The tests queue input in a FakePc, call the dos:: console functions and compare the screen text
// and the number of Control-C handler calls. A typed \x03 and press_control_c() are different
// inputs: the first is a key in the queue, the second stays pending until a function that checks
// for it runs. Code that ends the program, or loops until its input runs out, goes inside pc.run,
// which returns the exit status. A handler must be installed before the call that makes the check.
int handler_calls = 0;
void counting_handler() {
    ++handler_calls;
}

class Console : public ::testing::Test {
  protected:
    // The counter outlives the fixture object, so without this reset a test would start with the
    // calls of the one before it.
    void SetUp() override { handler_calls = 0; }
    FakePc pc;
};

TEST_F(Console, ReadWithEchoShowsEachKeyAndEndsAtTheEndOfInput) {
    pc.type("ab");
    // The loop has no exit of its own: run ends the program with status 0 once a read finds both
    // keys used up.
    int status = pc.run([] {
        for (;;) {
            dos::read_char_echo();  // 01h
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc.screen(), "ab");
}

TEST_F(Console, RawReadHandsControlCToTheProgram) {
    pc.type("\x03");
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    EXPECT_EQ(dos::read_char_raw(), 0x03);                     // 07h
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(pc.screen(), "");
}

// MS-DOS shows ^C, calls interrupt 23h, and when the handler returns reads again.
TEST_F(Console, CheckedReadCallsTheHandlerAndReadsOn) {
    pc.type("\x03x");
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    EXPECT_EQ(dos::read_char_checked(), 'x');                  // 08h
    EXPECT_EQ(handler_calls, 1);
    // The x is missing here because 08h does not echo; only the ^C line reaches the screen.
    EXPECT_EQ(pc.screen(), "^C\r\n");
}

TEST_F(Console, InputSeesAPendingControlCBeforeItReads) {
    pc.type("x");
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    // The press comes after the x was typed and is still handled first, so ^C stands before the
    // echoed x.
    pc.press_control_c();
    EXPECT_EQ(dos::read_char_echo(), 'x');  // 01h
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(pc.screen(), "^C\r\nx");
}

TEST_F(Console, OutputSeesAPendingControlCBeforeItWrites) {
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    pc.press_control_c();
    // This call uses up the one pending press, so the B after it is written without a second
    // handler call.
    dos::display_char('A');  // 02h
    dos::display_char('B');  // 02h
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(pc.screen(), "^C\r\nAB");
}

TEST_F(Console, StringOutputChecksAndStopsAtTheDollar) {
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    pc.press_control_c();
    dos::display_string("Hello$ world");  // 09h
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(pc.screen(), "^C\r\nHello");
}

TEST_F(Console, DirectFunctionsMakeNoCheck) {
    dos::set_vector(dos::control_c_vector, counting_handler);  // 25h
    pc.press_control_c();
    pc.type("\x03");
    dos::direct_console_output('z');                        // 06h
    EXPECT_EQ(dos::direct_console_input(), uint8_t{0x03});  // 06h
    // The pending press is not handed over as a key: once the typed 0x03 is taken, the poll finds
    // nothing.
    EXPECT_EQ(dos::direct_console_input(), std::nullopt);   // 06h
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(pc.screen(), "z");
}

TEST_F(Console, TheDefaultHandlerEndsTheProgram) {
    // The literal is split because a hex escape takes in all hex digits that follow; "\x03after"
    // would read the a and f as part of the number.
    pc.type(
        "\x03"
        "after");
    bool went_on = false;
    int status = pc.run([&] {
        dos::read_char_checked();  // 08h
        went_on = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(went_on);
}

// A program's handler that passes control on to the one it replaced (debug on).
dos::InterruptHandler previous_handler = nullptr;
void chaining_handler() {
    ++handler_calls;
    // When this is the default handler it ends the program, so control does not come back here.
    previous_handler();
}

TEST_F(Console, AHandlerMayPassControlOnToThePreviousOne) {
    // The old vector must be fetched before the new one is set; the other way round,
    // chaining_handler would save itself and call itself without end.
    previous_handler = dos::get_vector(dos::control_c_vector);  // 35h
    dos::set_vector(dos::control_c_vector, chaining_handler);   // 25h
    pc.press_control_c();
    int status = pc.run([] { dos::display_string("text$"); });  // 09h
    EXPECT_EQ(status, 0);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(pc.screen(), "^C\r\n");
}

TEST_F(Console, TerminateGivesTheExitCode) {
    EXPECT_EQ(pc.run([] { dos::terminate(7); }), 7);  // 4Ch
}

TEST_F(Console, IdlePollsAdvanceTheClockAndTheIdleLimitEndsAPollingProgram) {
    pc.set_time(23, 59, 59, 95);
    EXPECT_EQ(dos::direct_console_input(), std::nullopt);  // 06h
    dos::Time time = dos::get_time();                      // 2Ch
    EXPECT_EQ(time.hours, 23);
    EXPECT_EQ(time.hundredths, 96);
    // Each empty poll adds one hundredth: the first took 95 to 96, and ten more make 106, which
    // carries past midnight to 00:00:00.06.
    for (int i = 0; i < 10; ++i) {
        dos::direct_console_input();  // 06h
    }
    time = dos::get_time();  // 2Ch
    EXPECT_EQ(time.hours, 0);
    EXPECT_EQ(time.minutes, 0);
    EXPECT_EQ(time.seconds, 0);
    EXPECT_EQ(time.hundredths, 6);

    pc.set_idle_limit(500);
    unsigned long polls = 0;
    EXPECT_EQ(pc.run([&] {
        for (;;) {
            dos::direct_console_input();  // 06h
            ++polls;
        }
    }),
              0);
    EXPECT_LT(polls, 600u);
}

TEST_F(Console, IdleHookTypesWhileTheProgramPolls) {
    int polls = 0;
    pc.on_idle([&](FakePc& idle_pc) {
        if (++polls == 3) {
            idle_pc.type("k");
        }
    });
    std::optional<uint8_t> key;
    // This tests whether the optional is empty, not the key's value, so a key of 0 would end the
    // loop too.
    while (!(key = dos::direct_console_input())) {  // 06h
    }
    EXPECT_EQ(*key, 'k');
    EXPECT_EQ(polls, 3);
}

TEST_F(Console, AuxAndPrinterOutput) {
    dos::aux_output('a');      // 04h
    dos::printer_output('p');  // 05h
    EXPECT_EQ(pc.com1().sent(), "a");
    EXPECT_EQ(pc.printer(), "p");
}

TEST_F(Console, VersionAndDos1) {
    dos::Version version = dos::get_version();  // 30h
    EXPECT_EQ(version.major, 3);
    EXPECT_EQ(version.minor, 30);
    pc.set_dos_version(1, 25);
    version = dos::get_version();  // 30h
    EXPECT_EQ(version.major, 0) << "DOS 1 has no function 30h";
}

// A build's console: shows output in upper case and answers a question with a key of its own.
class UpperCaseConsole : public host::Console {
  public:
    std::optional<uint8_t> poll_key() override { return host().poll_key(); }
    bool key_waiting() override { return true; }
    // The answer comes without asking the host, so the read in the test below returns though no
    // key was typed.
    std::optional<uint8_t> wait_key() override { return uint8_t{'R'}; }
    bool take_control_c() override { return host().take_control_c(); }
    void write(const uint8_t* data, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            uint8_t c = static_cast<uint8_t>(std::toupper(data[i]));
            host().write(&c, 1);
        }
    }

  private:
    static host::Console& host() { return dos::machine_host().console(); }
};

TEST_F(Console, ABuildMayPutItsOwnConsoleInFront) {
    UpperCaseConsole own;
    dos::install_console(&own);
    dos::display_string("shown$");         // 09h
    dos::fast_console_output('x');         // interrupt 29h
    EXPECT_EQ(dos::read_char_raw(), 'R');  // 07h
    // The own console is a local that dies before the fixture's pc, so it is taken out here; the y
    // then arrives in lower case.
    dos::install_console(nullptr);
    dos::display_char('y');  // 02h
    EXPECT_EQ(pc.screen(), "SHOWNXy");
}

TEST(ProgramSegmentPrefix, TailAndEnvironment) {
    FakePc pc;
    pc.set_command_tail("set baud 1200, connect");
    const auto& psp = dos::program_segment_prefix();
    // Byte 0 holds the length and the text starts at byte 1: 22 characters here, with the carriage
    // return at byte 23.
    std::string tail(reinterpret_cast<const char*>(psp.command_tail) + 1, psp.command_tail[0]);
    EXPECT_EQ(tail, "set baud 1200, connect");
    EXPECT_EQ(psp.command_tail[psp.command_tail[0] + 1], '\r');
    EXPECT_EQ(psp.top_of_memory, 0xA000);
    // The length is given because the block contains zeros: 8 characters and a zero, 22 and a
    // zero, then the zero that ends the list, 33 in all.
    std::string environment(psp.environment, 33);
    EXPECT_EQ(environment, std::string("PATH=Z:\\\0COMSPEC=Z:\\COMMAND.COM\0", 33));

    pc.set_command_tail(std::string(200, 'x'));
    // A tail of 200 is cut to 126, so that length byte, text and carriage return fill exactly 128
    // bytes.
    EXPECT_EQ(psp.command_tail[0], 126);
    EXPECT_EQ(psp.command_tail[127], '\r');
}

}  // namespace
