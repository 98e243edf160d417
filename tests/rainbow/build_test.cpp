// The Rainbow build's operations on the fake PC: the bytes its screen operations write and the
// console mode they print in, the text block through the firmware, the line speed through the
// generator and the setup, the start-up check, the commands it does not have.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "parser/parser.h"
#include "tests/rainbow/rainbow_fixture.h"
#include "tests/rainbow/screen_text.h"

namespace tarnel::test {
namespace {

using BuildTest = RainbowTest;

TEST_F(BuildTest, BuildData) {
    EXPECT_STREQ(machine_name, "Rainbow$");
    // The table is searched by name below, so the order of its entries does not matter, only their
    // number and values.
    ASSERT_EQ(key_name_table.count, 20);
    const std::pair<const char*, uint16_t> some[] = {
        {"F4", 0x105},     {"F5", 0x165},  {"F11", 0x1B},   {"F12", 0x08},
        {"F13", 0x0A},     {"F20", 0x119}, {"FIND", 0x11B}, {"SCAN", scan_key_value},
        {"SELECT", 0x121},
    };
    for (const auto& [name, code] : some) {
        bool found = false;
        for (int i = 0; i < key_name_table.count; ++i) {
            if (std::string(key_name_table.entries[i].text) == name) {
                EXPECT_EQ(key_name_table.entries[i].value, code) << name;
                found = true;
            }
        }
        // Without this, a name absent from the table would pass, because the value comparison
        // would never run.
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(BuildTest, ScreenOperationsWriteVt100Sequences) {
    // Rows and columns are zero-based in the calls and one-based in the sequences, so (5, 12)
    // becomes 6;13. The dollar sign only ends the status text and is not among the bytes written.
    const std::pair<std::function<void()>, std::string> operations[] = {
        {sys_clear_line, "\x1b[K"},
        {sys_clear_screen, "\x1b[H\x1b[J"},
        {sys_home_cursor, "\x1b[1;1H"},
        {[] { sys_position_cursor(5, 12); }, "\x1b[6;13H"},
        {[] { sys_position_cursor(24, 0); }, "\x1b[25;1H"},
        {sys_clear_status_line, "\x1b[25;1H\x1b[K"},
        {[] { sys_show_status_text("^X cancels file$"); },
         "\x1b[25;1H\x1b[7m^X cancels file\x1b[0m"},
        {sys_erase_char, "\b \b"},
        {sys_erase_typed_line, "\r\x1b[K"},
        {sys_beep, "\a"},
    };
    for (const auto& [operation, bytes] : operations) {
        EXPECT_EQ(written_by(operation), bytes);
    }
}

TEST_F(BuildTest, PrintsInConsoleModeF1AndPutsTheModeBack) {
    EXPECT_EQ(rainbow::peek(rainbow::setup_segment, rainbow::console_mode_offset), 0xF0);
    recorder.take();
    pc.run([] { sys_clear_screen(); });
    // Exactly one entry is expected: the whole clear is printed in mode 0xF1, and the setup byte
    // reads 0xF0 again afterwards.
    EXPECT_EQ(recorder.modes, "\xf1");
    EXPECT_EQ(rainbow::peek(rainbow::setup_segment, rainbow::console_mode_offset), 0xF0);
}

// The status line is row 24 of the Rainbow's 24 rows: ESC [ 25 ; 1 H lands on it.
TEST_F(BuildTest, TheStatusTextLandsOnTheBottomRowInReverseVideo) {
    pc.run([] { sys_show_status_text("keys$"); });
    EXPECT_EQ(row_text(screen(), 23), "keys");
    // Attribute bits work inverted: reverse video is on when its bit is cleared.
    EXPECT_EQ(screen().cell(23, 0).attribute,
              rainbow::attribute_normal & ~rainbow::attribute_reverse);
    EXPECT_EQ(pc.screen().find("\x1b[25;1H"), std::string::npos);  // the host's row 24 too
}

TEST_F(BuildTest, TextBlockFillsTheTopRowsThroughTheFirmware) {
    // The leading line break leaves row 0 empty, so the first text is on row 1.
    pc.run([] { sys_show_text_block("\r\n ?  This message\r\n C  Close the connection"); });
    EXPECT_EQ(row_text(screen(), 0), "");
    EXPECT_EQ(row_text(screen(), 1), " ?  This message");
    EXPECT_EQ(row_text(screen(), 2), " C  Close the connection");
    // Checks all 80 columns, so the blanks after the text must carry the same attribute as the
    // text itself.
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(screen().cell(2, column).attribute, 0x0F);
    }
    EXPECT_EQ(screen().cursor_row(), 23);  // where the caller's prompt goes
    EXPECT_EQ(screen().cursor_column(), 0);
}

TEST_F(BuildTest, BaudRatesProgramTheGeneratorTheSetupAndTheHostLine) {
    // The generator byte holds the same rate index in both halves, and the setup byte holds it
    // under a high half of F: code 13 has index E, giving 0xEE and 0xFE. The index does not follow
    // from the code by a fixed offset, as code 8 has index 8 and code 4 has index 3, so the pairs
    // are listed.
    struct Case {
        uint16_t code;
        uint8_t generator;
        uint8_t setup;
        uint32_t host_speed;
    } cases[] = {
        {13, 0xEE, 0xFE, 9600}, {14, 0xFF, 0xFF, 19200}, {8, 0x88, 0xF8, 1200},
        {4, 0x33, 0xF3, 134},   {1, 0x00, 0xF0, 50},     {12, 0xDD, 0xFD, 4800},
    };
    for (const Case& c : cases) {
        current_port().baud = 6;  // 300 first, so each rate is a change
        pc.run(sys_set_baud);
        current_port().baud = c.code;
        pc.run(sys_set_baud);
        EXPECT_EQ(machine.generator(), c.generator) << c.code;
        EXPECT_EQ(rainbow::peek(rainbow::setup_segment, rainbow::transmit_speed_offset), c.setup);
        EXPECT_EQ(rainbow::peek(rainbow::setup_segment, rainbow::receive_speed_offset), c.setup);
        EXPECT_EQ(pc.com1().speed(), c.host_speed);
        // Overwritten first, so the code compared below can only come from reading the rate back.
        current_port().baud = baud_unknown;
        pc.run(sys_read_baud);
        EXPECT_EQ(current_port().baud, c.code);
    }
}

TEST_F(BuildTest, UnsupportedRatesAreRefusedAndTheSetupRateComesBack) {
    // Both codes lie just outside the range the generator takes. The refused code must not stay in
    // the port settings, or they would disagree with the rate the line really has.
    for (uint16_t code : {uint16_t{0}, uint16_t{15}}) {  // 45.5 and 38400
        current_port().baud = code;
        EXPECT_EQ(written_by(sys_set_baud), "\r\n?Unsupported baud rate");
        EXPECT_EQ(current_port().baud, 13);  // 9600, as the setup holds
        EXPECT_EQ(machine.generator(), 0xEE);
    }
}

TEST_F(BuildTest, SetupRatesWithoutACodeAreUnknown) {
    // These are speeds the setup can hold but the baud codes cannot express; 0xF5, for instance,
    // is 200 baud. Reading one gives 0xFF, for which there is no rate text either.
    for (uint8_t speed : {uint8_t{0xF5}, uint8_t{0xFC}}) {
        rainbow::poke(rainbow::setup_segment, rainbow::transmit_speed_offset, speed);
        pc.run(sys_read_baud);
        EXPECT_EQ(current_port().baud, 0xFF);
        EXPECT_EQ(baud_rate_text(current_port().baud), nullptr);
    }
}

TEST(SetupSpeedTest, ComesFromTheRateOfTheCom1Option) {
    // The speed defaults to 0xFE, 9600 baud, whenever no usable rate is given for the first port:
    // no option, a rate without an index, a device without a rate, another port, or an unknown
    // option. Both spellings of the option count, and command words after it do not disturb the
    // result.
    struct Case {
        std::vector<std::string> words;
        uint8_t speed;
    } cases[] = {
        {{"mstarnel-rainbow"}, 0xFE},
        {{"mstarnel-rainbow", "--com1", "/dev/ttyS0,4800", "set", "baud"}, 0xFD},
        {{"mstarnel-rainbow", "--com1=/dev/ttyS0,200"}, 0xF5},
        {{"mstarnel-rainbow", "--com1", "/dev/ttyS0,38400"}, 0xFE},  // no such index
        {{"mstarnel-rainbow", "--com1", "pty"}, 0xFE},
        {{"mstarnel-rainbow", "--com2", "/dev/ttyS1,1200"}, 0xFE},
        {{"mstarnel-rainbow", "--bad"}, 0xFE},
    };
    for (Case& c : cases) {
        // The pointers refer into the strings of this case, which therefore must stay unchanged
        // until the call is done. The loop variable is not const because argv needs writable
        // characters.
        std::vector<char*> argv;
        for (std::string& word : c.words) {
            argv.push_back(word.data());
        }
        // Ends the array as the argv of main ends; the count passed below leaves it out.
        argv.push_back(nullptr);
        EXPECT_EQ(rainbow::setup_speed_from_options(static_cast<int>(c.words.size()), argv.data()),
                  c.speed)
            << c.words.back();
    }
}

TEST_F(BuildTest, StartUpTurnsHeath19OffUnderDos205) {
    // The minor number is 5 for version 2.05, the lowest version that is accepted.
    pc.set_dos_version(2, 5);
    EXPECT_EQ(pc.run(sys_startup), 0);
    EXPECT_EQ(settings.heath19, 0);
}

TEST_F(BuildTest, StartUpRefusesDosBefore205) {
    for (auto [major, minor] : {std::pair{2, 4}, std::pair{1, 25}}) {
        // Set before each run, so that finding it still 1 afterwards shows that the refusal came
        // before the setting was touched.
        settings.heath19 = 1;
        pc.set_dos_version(static_cast<uint8_t>(major), static_cast<uint8_t>(minor));
        recorder.take();
        // The program has to end inside sys_startup: the text after it must not appear in the
        // output compared below. The exit code is 0 even for a refusal.
        EXPECT_EQ(pc.run([] {
            sys_startup();
            dos::display_string("still running$");  // 09h
        }),
                  0);
        EXPECT_EQ(recorder.take(), "?Must be run in version 2.05 or higher");
        EXPECT_EQ(settings.heath19, 1);
    }
}

TEST_F(BuildTest, SetPortAndHeath19AreNotYetImplemented) {
    EXPECT_EQ(written_by(sys_set_port), "\r\nNot yet implemented");
    EXPECT_EQ(written_by(sys_set_heath19), "\r\nNot yet implemented");
    // The port command only prints its message; the selected port stays as it was.
    EXPECT_EQ(settings.port_select, 1);
}

TEST_F(BuildTest, BreakGoesThroughTheAuxControlChannel) {
    pc.run(sys_send_break);
    // One call must reach the host line as exactly one break.
    EXPECT_EQ(pc.com1().breaks(), 1);
}

}  // namespace
}  // namespace tarnel::test
