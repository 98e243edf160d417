// The Rainbow's console between the program and the host terminal: what the host terminal
// gets of what is written, the answers the console gives itself, and the one key queue that
// MS-DOS console input and firmware function 6 share.

#include <gtest/gtest.h>

#include <string>

#include "platform/rainbow/console_output.h"
#include "platform/rainbow/key_codes.h"
#include "tests/rainbow/rainbow_fixture.h"
#include "tests/rainbow/screen_text.h"
#include "tests/support/tmux_screen.h"

namespace tarnel::test {
namespace {

std::string through(rainbow::ConsoleOutput& console, const std::string& bytes) {
    std::string shown;
    uint8_t out[rainbow::ConsoleOutput::max_output];
    for (unsigned char c : bytes) {
        shown.append(reinterpret_cast<const char*>(out), console.feed(c, out));
    }
    return shown;
}

TEST(ConsoleOutputTest, WhatTheHostTerminalGets) {
    struct Case {
        std::string written;
        std::string host_gets;
    } cases[] = {
        {"plain text\r\n", "plain text\r\n"},
        {"\x1b[12;5H\x1b[2J\x1b[7mx\x1b[0m", "\x1b[12;5H\x1b[2J\x1b[7mx\x1b[0m"},
        {"a\x1b[cb\x1b[0c\x1b[>c\x1bZ\x1b[5n\x1b[6n\x1b[x", "ab"},  // queries
        {"\x1b]0;title\x07t\x1bPq\x1b\\u", "tu"},                   // strings
        {"\x1b=\x1b>k", "k"},                                       // keypad switches
        {"\x05\x9b\x7f"
         "e",
         "e"},                                                             // ENQ, C1, DEL
        {"\xe9", "\xc3\xa9"},                                              // Latin-1 as UTF-8
        {"\x1b[25;1H\x1b[99d\x1b[30;7f", "\x1b[24;1H\x1b[24d\x1b[24;7H"},  // 24 rows
        {"\x1b[r\x1b[5r\x1b[2;30r\x1b[3;10r", "\x1b[1;24r\x1b[5;24r\x1b[2;24r\x1b[3;10r"},
        {"\x1b[2\b;3H", "\b\x1b[2;3H"},  // a control in a sequence acts first
        {"\x1b[1\x1b[Aq", "\x1b[Aq"},    // an abandoned sequence is not seen
    };
    for (const Case& c : cases) {
        rainbow::ScreenMemory memory;
        rainbow::ConsoleOutput console(memory);
        EXPECT_EQ(through(console, c.written), c.host_gets) << c.written;
    }
}

// Held back no further than 64 bytes; parameters beyond the sixteenth are dropped.
TEST(ConsoleOutputTest, ALongSequenceGoesOnWhole) {
    rainbow::ScreenMemory memory;
    rainbow::ConsoleOutput console(memory);
    std::string long_sequence = "\x1b[1";
    for (int i = 0; i < 40; ++i) {
        long_sequence += ";4";
    }
    long_sequence += ";7mB";
    EXPECT_EQ(through(console, long_sequence), long_sequence);
    EXPECT_EQ(console.screen().cell(0, 0).attribute,
              rainbow::attribute_normal & ~rainbow::attribute_bold & ~rainbow::attribute_underline);
}

TEST(ConsoleOutputTest, TheCursorReportComesFromTheModel) {
    rainbow::ScreenMemory memory;
    rainbow::ConsoleOutput console(memory);
    uint8_t reply[rainbow::ConsoleOutput::max_reply];
    through(console, "\x1b[7;9Hab\x1b[6n");
    size_t length = console.take_reply(reply);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), length), "\x1b[7;11R");
    EXPECT_EQ(console.take_reply(reply), 0u);
    through(console, "\x1b[5;20r\x1b[?6h\x1b[3;1H" + std::string(80, 'w') + "\x1b[6n");
    length = console.take_reply(reply);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), length), "\x1b[3;80R");
}

// The host terminal is reset by parts, never by its own full reset (which would also take it
// off a screen of its own).
TEST(ConsoleOutputTest, AResetPutsTheHostBackInStep) {
    rainbow::ScreenMemory memory;
    rainbow::ConsoleOutput console(memory);
    const std::string reset =
        "\x1b[0m\x1b(B\x1b)B\x0f\x1b[4l\x1b[?6l\x1b[?1l\x1b[?7h\x1b[1;24r\x1b[H\x1b[2J\x1b=";
    EXPECT_EQ(through(console,
                      "x\x1b"
                      "c"),
              "x" + reset);
    EXPECT_EQ(row_text(console.screen(), 0), "");
    EXPECT_EQ(through(console,
                      "\x1b[?3h\x1b"
                      "c"),
              "\x1b[?3h\x1b[1;24r\x1b[?3l" + reset);
    EXPECT_EQ(console.screen().columns(), 80);
}

using ConsoleKeysTest = RainbowTest;

TEST_F(ConsoleKeysTest, MsDosReadsTextAndTheFirmwareReadsCodesFromOneQueue) {
    pc.type("a\x1b[A\x1bOu");
    pc.run([&] {
        EXPECT_EQ(dos::direct_console_input(), 'a');  // 06h
        const rainbow::KeyReport up = rainbow::read_key();
        EXPECT_EQ(up.status, rainbow::key_ready);
        EXPECT_EQ(up.code, rainbow::key::up);
        EXPECT_EQ(dos::direct_console_input(), '5');  // the keypad is numeric for MS-DOS
        EXPECT_EQ(rainbow::read_key().status, rainbow::key_none);
    });
}

TEST_F(ConsoleKeysTest, AKeyMsDosHasBegunIsNotTheFirmwaresAnyMore) {
    pc.type("\x1b[B");
    pc.run([&] {
        EXPECT_EQ(dos::direct_console_input(), 0x1B);  // 06h
        EXPECT_EQ(rainbow::read_key().status, rainbow::key_none);
        EXPECT_EQ(dos::direct_console_input(), '[');
        EXPECT_EQ(dos::direct_console_input(), 'B');
    });
}

// Checked after the run: a key that never comes ends the run at the fake PC's idle limit.
TEST_F(ConsoleKeysTest, ALoneEscapeIsTheEscapeKeyOnceItsTimeIsUp) {
    pc.type("\x1b");
    rainbow::KeyReport report{};
    pc.run([&] {
        report = rainbow::read_key();
        EXPECT_EQ(report.status, rainbow::key_call_function_2);
        while (report.status != rainbow::key_ready) {  // 10 ms pass at every idle look
            if (report.status == rainbow::key_call_function_2) {
                rainbow::finish_key();
            }
            report = rainbow::read_key();
        }
    });
    EXPECT_EQ(report.status, rainbow::key_ready);
    EXPECT_EQ(report.code, 0x1B);
}

TEST_F(ConsoleKeysTest, ControlCTypedIsTakenByTheControlCCheck) {
    pc.type("\x03x");
    pc.run([&] {
        EXPECT_TRUE(machine.console().take_control_c());
        EXPECT_FALSE(machine.console().take_control_c());
        EXPECT_EQ(dos::direct_console_input(), 'x');  // 06h
    });
}

// A paste is more than the key queue holds: the rest waits with the host terminal.
TEST_F(ConsoleKeysTest, APasteArrivesWhole) {
    std::string pasted;
    for (int i = 0; i < 500; ++i) {
        pasted.push_back(static_cast<char>('a' + i % 26));
    }
    pc.type(pasted);
    std::string read;
    pc.run([&] {
        while (std::optional<uint8_t> c = dos::direct_console_input()) {  // 06h
            read.push_back(static_cast<char>(*c));
        }
    });
    EXPECT_EQ(read, pasted);
}

// What the firmware writes reaches the terminal at its place, and the terminal's cursor goes
// back where the model has it, in the margins of origin mode, with its wrap still pending.
TEST_F(ConsoleKeysTest, FirmwareWritesLeaveTheTerminalsCursorAlone) {
    if (!tmux_available()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    pc.run([] {
        dos::display_string("\x1b[5;20r\x1b[?6h\x1b[3;1H$");  // 09h
        dos::display_string(
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890$");
        const uint8_t text[] = {'f', 'w'};
        const uint8_t attributes[] = {0x0F, 0x0E};
        rainbow::write_screen(0, 1, 5, text, attributes, 2);  // int 18h function 20
        dos::display_string("x$");
    });
    std::optional<TmuxScreen> real = show_in_tmux(pc.screen(), 24, 80);
    ASSERT_TRUE(real.has_value());
    for (int row = 0; row < 24; ++row) {
        EXPECT_EQ(row_text(screen(), row), real->rows[static_cast<size_t>(row)])
            << "row " << row + 1;
    }
    EXPECT_EQ(screen().cursor_row(), real->cursor_row);
    EXPECT_EQ(screen().cursor_column(), real->cursor_column);
    EXPECT_EQ(row_text(screen(), 0), "    fw");
    EXPECT_EQ(row_text(screen(), 7), "x");  // wrapped from the line at margin row 3
}

TEST_F(ConsoleKeysTest, ScreenReadsAreBracketed) {
    pc.run([] {
        ScreenLine line;
        copy_screen_line(1, line);
        save_screen();
    });
    EXPECT_EQ(machine.open_screen_reads(), 0);
}

}  // namespace
}  // namespace tarnel::test
