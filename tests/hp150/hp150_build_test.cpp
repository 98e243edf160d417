// The HP-150 build of the system layer on the fake PC: the bytes its screen operations write,
// the COM device and its read buffer, SET BAUD and SET HEATH19-EMULATION, the plain terminal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/settings.h"
#include "core/system_layer.h"
#include "system/hp150/hp150_port.h"
#include "tests/support/parser_fixture.h"
#include "tests/support/plain_terminal_fixture.h"

namespace tarnel::test {
namespace {

// Inverse video, a full row of blanks, then a carriage return, so that the text is written over
// the bar from its first column.
const std::string bar = "\x1b&dB" + std::string(80, ' ') + "\r";

// The port handle lives in namespace hp150, outside the fixture, and so outlasts a test. It is
// forgotten before and after each one, so that no test starts with a handle opened on another fake
// PC.
class Hp150BuildTest : public ParserTest {
  protected:
    Hp150BuildTest() { hp150::forget_port(); }
    ~Hp150BuildTest() override { hp150::forget_port(); }

    // Runs operation on the fake PC, which ends a run that waits for input at its idle limit:
    // that end is a failure here, where the port is never to wait.
    void run_to_its_end(const std::function<void()>& operation) {
        // A failed ASSERT inside the operation only returns from its own lambda, so ended still
        // becomes true. It stays false only when the run is cut off before the operation returns.
        bool ended = false;
        pc.run([&] {
            operation();
            ended = true;
        });
        EXPECT_TRUE(ended) << "the port waited for input";
    }
};

TEST_F(Hp150BuildTest, BuildData) {
    // The '$' is part of the data: it is the end mark of a DOS string.
    EXPECT_STREQ(machine_name, "HP-150$");
    EXPECT_EQ(key_name_table.count, 0);
    CountedText text = sys_key_definition_text(terminal_settings);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text), text.length),
              "Not implemented.");
}

TEST_F(Hp150BuildTest, StartUpLeavesHeath19On) {
    sys_startup();
    EXPECT_EQ(settings.heath19, 1);
}

TEST_F(Hp150BuildTest, ScreenOperationsWriteTheHpEscapes) {
    // sys_position_cursor takes row then column, while the escape names the column first: (5, 12)
    // gives 12c5Y. Rows count from 0, and row 24 is the status line. The '$' that ends the status
    // text is not written. Erasing a character steps back two columns, blanks both and steps back
    // again.
    const std::pair<std::function<void()>, std::string> operations[] = {
        {sys_clear_line, "\x1bK"},
        {sys_clear_screen, "\x1bH\x1bJ"},
        {sys_home_cursor, "\x1b&a0c0Y"},
        {[] { sys_position_cursor(5, 12); }, "\x1b&a12c5Y"},
        {[] { sys_position_cursor(24, 0); }, "\x1b&a0c24Y"},
        {[] { sys_position_cursor(17, 79); }, "\x1b&a79c17Y"},
        {sys_clear_status_line, "\x1b&a0c24Y\x1bK"},
        {[] { sys_show_status_text("^X cancels file$"); },
         "\x1b&a0c24Y\x1b&dB^X cancels file\x1b&d@"},
        {sys_erase_char, "\b\b  \b\b"},
        {sys_erase_typed_line, "\r\x1bK"},
        {sys_beep, "\a"},
    };
    for (const auto& [operation, screen] : operations) {
        EXPECT_EQ(shown(operation), screen);
    }
}

TEST_F(Hp150BuildTest, TextBlockLinesSitOnInverseBars) {
    // A bar is drawn for each line that has text, not after each line end. "one\r\ntwo\r\n"
    // therefore gets two bars, and its own last line end is followed by the closing one. "last"
    // has no line end, so only the closing one follows it. The empty block draws no bar but still
    // turns the enhancement off.
    const std::pair<const char*, std::string> blocks[] = {
        {"one\r\ntwo\r\n", "\r\n" + bar + "one\r\n" + bar + "two\r\n\r\n\x1b&d@"},
        {"one\r\nlast", "\r\n" + bar + "one\r\n" + bar + "last\r\n\x1b&d@"},
        {"", "\r\n\r\n\x1b&d@"},
    };
    for (const auto& [text, screen] : blocks) {
        // A lambda cannot capture a structured binding before C++20, so the pointer is copied to a
        // plain variable first.
        const char* block = text;
        EXPECT_EQ(shown([block] { sys_show_text_block(block); }), screen) << text;
    }
}

TEST_F(Hp150BuildTest, SetBaudIsNotImplementedKeepsTheCodeAndAbandonsTheCommand) {
    // The code is set beforehand so that a change by either call would show: the refused SET BAUD
    // must not reset it, and sys_read_baud must leave it as it is.
    current_port().baud = 8;
    expect_not_implemented_and_abandoned(sys_set_baud);
    EXPECT_EQ(current_port().baud, 8);
    sys_read_baud();
    EXPECT_EQ(current_port().baud, 8);
}

TEST_F(Hp150BuildTest, SetHeath19IsNotImplementedAndAbandonsTheCommand) {
    expect_not_implemented_and_abandoned(sys_set_heath19);
}

TEST_F(Hp150BuildTest, SetPortChoosesThePortAndHelpsWithItsText) {
    // port_select is 1 for COM1 and 0 for COM2, so it is not the port's number.
    const std::pair<const char*, uint8_t> choices[] = {
        {"2\r", 0}, {"com1\r", 1}, {"COM2\r", 0}, {"1\r", 1}};
    for (const auto& [keys, port] : choices) {
        // Starts from the other port, so a command that stored nothing would fail the check below.
        settings.port_select = port == 1 ? 0 : 1;
        run_at_prompt(keys, [] { sys_set_port(); });
        EXPECT_EQ(settings.port_select, port) << keys;
    }
    // The last choice was "1", so the current port must be the first entry of the table.
    EXPECT_EQ(&current_port(), &settings.ports[0]);
    std::string screen = run_at_prompt("?", [] { sys_set_port(); });
    // The 26 characters are the echoed question mark with its line end (3), the help line with its
    // own (21) and the prompt P> (2).
    EXPECT_EQ(screen.substr(0, 26), "?\r\n1 (COM1)   2 (COM2)\r\nP>") << screen;
}

// "com1 now" begins with a valid keyword, yet the setting stays at 0: the port may be stored only
// after the rest of the line is confirmed.
TEST_F(Hp150BuildTest, SetPortRefusesAnotherKeywordAndAnUnconfirmedLine) {
    for (const char* keys : {"3\r", "com1 now\r"}) {
        settings.port_select = 0;
        run_at_prompt(keys, [] { sys_set_port(); });
        EXPECT_EQ(settings.port_select, 0) << keys;
    }
}

// ---- The port ----

std::string letters(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // The alphabet does not divide the buffer size evenly: byte 2048 is 'U' (2048 % 26 = 20),
        // so a block that is repeated or out of place shows up in the comparison.
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

// The first call fills the 2048-byte buffer and hands out one byte, which leaves 2047 there and
// 3000 - 2048 = 952 in the device. The device is read again only by the call that finds the buffer
// empty, not by the one that empties it. That call takes the 952, returns one and leaves 951.
TEST_F(Hp150BuildTest, ThreeThousandWaitingComeAs2048Then952) {
    const std::string arrived = letters(3000);
    pc.com1().deliver(arrived);
    run_to_its_end([&] {
        std::string taken;
        std::optional<uint8_t> c = sys_port_input();
        ASSERT_TRUE(c);
        taken += static_cast<char>(*c);
        EXPECT_EQ(waiting_count, 2047);
        EXPECT_EQ(pc.com1().waiting(), 952u);  // the rest stays in the device
        for (int left = 2046; left >= 0; --left) {
            c = sys_port_input();
            ASSERT_TRUE(c);
            taken += static_cast<char>(*c);
            ASSERT_EQ(waiting_count, left);
        }
        EXPECT_EQ(pc.com1().waiting(), 952u);
        c = sys_port_input();
        ASSERT_TRUE(c);
        taken += static_cast<char>(*c);
        EXPECT_EQ(waiting_count, 951);
        EXPECT_EQ(pc.com1().waiting(), 0u);
        while ((c = sys_port_input())) {
            taken += static_cast<char>(*c);
        }
        EXPECT_EQ(taken, arrived);
        EXPECT_EQ(waiting_count, 0);
    });
}

// With nothing waiting the input returns an empty optional instead of blocking. The empty screen
// shows that this is no occasion for a warning either.
TEST_F(Hp150BuildTest, NothingWaitingIsToldAtOnce) {
    run_to_its_end([] {
        EXPECT_FALSE(sys_port_input());
        EXPECT_EQ(waiting_count, 0);
    });
    EXPECT_EQ(pc.screen(), "");
}

TEST_F(Hp150BuildTest, TheEighthBitIsKeptOnlyWithParityNone) {
    // E1h without its top bit is 61h. Only with parity none is that bit data; with the other four
    // settings it is stripped.
    const std::pair<uint8_t, uint8_t> parities[] = {{parity_none, 0xE1},
                                                    {parity_even, 0x61},
                                                    {parity_odd, 0x61},
                                                    {parity_mark, 0x61},
                                                    {parity_space, 0x61}};
    for (const auto& [parity, expected] : parities) {
        current_port().parity = parity;
        pc.com1().deliver("\xE1");
        const uint8_t shown_as = expected;
        run_to_its_end([shown_as] { EXPECT_EQ(sys_port_input(), shown_as); });
    }
}

// The two bytes would betray any parity work on output. 'C' (43h) has three bits set, so even
// parity would make it C3h, and space parity would turn C1h into 41h.
TEST_F(Hp150BuildTest, OutputGoesAsGivenWhateverTheParity) {
    for (uint8_t parity : {parity_none, parity_even, parity_odd, parity_mark, parity_space}) {
        current_port().parity = parity;
        run_to_its_end([] {
            sys_port_output('C');
            sys_port_output(0xC1);
        });
        EXPECT_EQ(pc.com1().take_sent(), "C\xC1") << int(parity);
    }
}

TEST_F(Hp150BuildTest, OpenFlushesAndRestoreCloses) {
    // 5000 bytes are more than two buffers hold, so a flush that read the device only once would
    // leave some behind.
    pc.com1().deliver(letters(5000));
    run_to_its_end([] {
        sys_port_open();
        EXPECT_NE(hp150::port_handle, hp150::no_port_handle);
        EXPECT_EQ(waiting_count, 0);
        // The handle is saved because sys_port_restore sets port_handle back to no_port_handle.
        // Closing the saved one must then fail, which proves that DOS really closed it.
        dos::Handle opened = hp150::port_handle;
        sys_port_restore();
        EXPECT_EQ(hp150::port_handle, hp150::no_port_handle);
        EXPECT_EQ(dos::close_handle(opened), dos::error_invalid_handle);  // 3Eh
        sys_port_restore();                                               // harmless when closed
    });
    EXPECT_EQ(pc.com1().waiting(), 0u);
    EXPECT_EQ(pc.screen(), "");
}

// One input moves 2048 bytes to the buffer and leaves 952 in the device, so the flush has to clear
// both places.
TEST_F(Hp150BuildTest, FlushDropsTheBufferAndWhatTheDeviceHolds) {
    pc.com1().deliver(letters(3000));
    run_to_its_end([] {
        sys_port_input();
        EXPECT_EQ(waiting_count, 2047);
        sys_flush_port_input();
        EXPECT_EQ(waiting_count, 0);
        EXPECT_FALSE(sys_port_input());
    });
    EXPECT_EQ(pc.com1().waiting(), 0u);
}

// The handle held is closed, not lost, when the port is opened again.
TEST_F(Hp150BuildTest, OpeningAgainReplacesTheHandle) {
    run_to_its_end([] {
        sys_port_open();
        dos::Handle first = hp150::port_handle;
        // Forty openings are more than the 20 handles DOS gives a process by default, so a handle
        // lost each time would run out. The same number comes back because the old handle is
        // closed before the new one is asked for.
        for (int i = 0; i < 40; ++i) {
            sys_port_open();
        }
        EXPECT_EQ(hp150::port_handle, first);
        sys_port_restore();
    });
    EXPECT_EQ(pc.screen(), "");
}

// The x arrives before the port is open and is still read. Opening on demand therefore does not
// flush, unlike sys_port_open.
TEST_F(Hp150BuildTest, InputAndOutputOpenThePortOnDemand) {
    pc.com1().deliver("x");
    run_to_its_end([] {
        EXPECT_EQ(sys_port_input(), 'x');
        sys_port_restore();
        sys_port_output('y');
        EXPECT_NE(hp150::port_handle, hp150::no_port_handle);
    });
    EXPECT_EQ(pc.com1().sent(), "y");
}

// Unlike input and output, a break does not open the port on demand, so two calls give one break.
// It goes to the device as control data, which is why nothing counts as sent.
TEST_F(Hp150BuildTest, BreakIsTheControlStringToTheOpenPort) {
    run_to_its_end([] {
        sys_send_break();  // no port open: nothing
        sys_port_open();
        sys_send_break();
    });
    EXPECT_EQ(pc.com1().breaks(), 1);
    EXPECT_EQ(pc.com1().sent(), "");
}

// Each explicit sys_port_open warns, which makes the two messages. The hundred inputs, the output
// and the break between them fail silently, since a terminal loop polls the port over and over.
TEST_F(Hp150BuildTest, APortThatCannotBeOpenedWarnsWithoutFloodingTheScreen) {
    pc.com1().set_connected(false);
    run_to_its_end([] {
        sys_port_open();
        for (int i = 0; i < 100; ++i) {
            EXPECT_FALSE(sys_port_input());
        }
        sys_port_output('a');
        sys_send_break();
        sys_port_open();
    });
    EXPECT_EQ(pc.screen(), "\r\n?Warning: Cannot open com port\r\n?Warning: Cannot open com port");
    EXPECT_EQ(pc.com1().sent(), "");
}

// With no explicit open before it, the first failing input gives the warning and the other nine
// keep quiet. The failure is not final: once the device is connected, the next input opens it and
// reads the z.
TEST_F(Hp150BuildTest, APortOpenedOnDemandWarnsOnceWhenItCannotBe) {
    pc.com1().set_connected(false);
    run_to_its_end([] {
        for (int i = 0; i < 10; ++i) {
            sys_port_input();
        }
    });
    EXPECT_EQ(pc.take_screen(), "\r\n?Warning: Cannot open com port");
    pc.com1().set_connected(true);
    pc.com1().deliver("z");
    run_to_its_end([] { EXPECT_EQ(sys_port_input(), 'z'); });
}

TEST_F(Hp150BuildTest, TheDeviceFollowsThePortSelected) {
    // 0 selects COM2. Different bytes wait on the two devices, so reading the wrong one would
    // show.
    settings.port_select = 0;
    pc.com2().deliver("2");
    pc.com1().deliver("1");
    run_to_its_end([] {
        EXPECT_EQ(sys_port_input(), '2');
        sys_port_output('b');
    });
    EXPECT_EQ(pc.com2().sent(), "b");
    EXPECT_EQ(pc.com1().sent(), "");
}

// ---- The plain terminal ----

using Hp150TerminalTest = PlainTerminalTest<Hp150BuildTest>;

// A quirk kept on purpose: the eighth bit of a typed key goes out set, parity or not.
TEST_F(Hp150TerminalTest, TypedKeysGoOutWithTheEighthBitWhateverTheParity) {
    for (uint8_t parity : {parity_none, parity_even, parity_odd, parity_mark, parity_space}) {
        current_port().parity = parity;
        // 'a' is 61h and goes out as E1h. The 1Dh ends the session and is not sent.
        connect("a\x1d", "");
        EXPECT_EQ(pc.com1().take_sent(), "\xE1") << int(parity);
    }
}

TEST_F(Hp150TerminalTest, WhatArrivesIsShownWithoutItsEighthBitAndLoggedAsReceived) {
    log_received();
    // The way out is typed only when the device is empty and no key is left. Typed at the start,
    // it could end the session before the text was shown.
    pc.on_idle([](FakePc& machine) {
        if (machine.com1().waiting() == 0 && machine.keys_left() == 0) {
            machine.type("\x1d");
        }
    });
    // E9h without its top bit is 69h, 'i'. The log takes the byte before the bit is removed.
    EXPECT_EQ(connect("", "a\xE9"), "ai");
    EXPECT_EQ(logged, "a\xE9");
    EXPECT_EQ(pc.com1().sent(), "");  // the escape character is not sent
}

TEST_F(Hp150TerminalTest, LocalEchoShowsWhatIsTyped) {
    // The echo shows the keys as typed, while the line gets 6Fh and 6Bh with the top bit set, EFh
    // and EBh.
    block.flags = terminal_local_echo;
    EXPECT_EQ(connect("ok\x1d", ""), "ok");
    EXPECT_EQ(pc.com1().sent(), "\xEF\xEB");
}

}  // namespace
}  // namespace tarnel::test
