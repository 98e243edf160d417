/*
 * Runs the transfer status screen on the fake machine and reads the result back from its screen
 * rows, cursor positions and console log. The fixture resets the shared globals and draws the
 * labels before each test, so a test that needs other conditions resets again and, where labels
 * matter, draws again. Tests set counters, settings or packet buffers directly, call the status
 * functions that read them, and compare what appeared. Values are read from column 22 on, just
 * past the right-aligned labels and one blank.
 */
#include "transfer/status_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "protocol/packet.h"
#include "tests/protocol/test_machine.h"
#include "transfer/status_layout.h"
#include "transfer/transfer_counters.h"

namespace {

using namespace tarnel;
using protocol_test::machine;

class StatusScreen : public ::testing::Test {
  protected:
    // The reset must come first: it blanks the fake screen and would wipe labels that were already
    // drawn.
    void SetUp() override {
        protocol_test::reset_all();
        status_screen_init();
    }

    // Trailing blanks are already gone from the row, so a row with only its label gives "". The
    // size check also keeps substr from throwing on a row shorter than 22 characters.
    static std::string value(int row) {
        const std::string text = machine.row_text(row);
        return text.size() > 22 ? text.substr(22) : "";
    }

    // Counts cursor moves to exactly this place, so a redraw of the same text counts again, which
    // the screen contents alone would not show.
    static int writes_at(int row, int column) {
        return static_cast<int>(std::count(machine.positions.begin(), machine.positions.end(),
                                           std::make_pair(row, column)));
    }

    // One more 128-byte record read or written, as the transfer file reports it.
    static void record_done() {
        // The counter moves before the two calls because they draw from it.
        transfer_counters.bytes_done += 128;
        status_show_kbytes();
        status_show_percent();
    }
};

TEST_F(StatusScreen, LabelsEndInColumn20) {
    // Labels are right-aligned with the colon in column 20: "File name:" has 10 characters, so it
    // starts at column 21 - 10 = 11.
    const std::pair<int, const char*> labels[] = {
        {3, "File name:"},         {4, "KBytes transferred:"}, {8, "Number of packets:"},
        {9, "Number of retries:"}, {10, "Last error:"},        {11, "Last warning:"},
    };
    for (const auto& [row, label] : labels) {
        const std::string text = machine.row_text(row);
        // This has to stop the test, since substr on an empty row would throw.
        ASSERT_GE(text.size(), 21u) << label;
        EXPECT_EQ(text.substr(21 - std::strlen(label), std::strlen(label)), label);
        EXPECT_EQ(text.find_first_not_of(' '), 21 - std::strlen(label));
    }
    EXPECT_EQ(value(10), "None");
    EXPECT_EQ(value(11), "None");
    // Rows 5 and 6 belong to the percentage and the state, which stay blank until there is
    // something to show.
    for (int row : {0, 1, 2, 5, 6, 7}) {
        EXPECT_EQ(machine.row_text(row), "") << row;
    }
    EXPECT_EQ(machine.row_text(24),
              "^X cancels file, ^Z cancels batch, ^E aborts protocol, ^C quits, Return retries");
}

TEST_F(StatusScreen, ValuesStartInColumn22) {
    // The dollar sign is part of the name here and must not end it, unlike in the messages that
    // use it as a terminator.
    status_show_file_name("REPORT$.TXT");
    status_show_state(TransferDirection::sending);
    transfer_counters.packets = 42;
    status_show_packets();
    transfer_counters.retries = 7;
    status_show_retries();
    EXPECT_EQ(value(3), "REPORT$.TXT");
    EXPECT_EQ(machine.row_text(6), "             Sending: In progress");
    EXPECT_EQ(value(8), "42");
    EXPECT_EQ(value(9), "7");
    status_show_state(TransferDirection::receiving);
    EXPECT_EQ(machine.row_text(6), "           Receiving: In progress");
}

TEST_F(StatusScreen, PercentOfAThousandByteFile) {
    // One record is 128 of 1000 bytes, 12.8%, shown as 12%. Eight records make 1024 bytes, more
    // than the file holds, and the figure must stop at 100%, also for a ninth.
    start_file_progress(1000);
    record_done();
    EXPECT_EQ(machine.row_text(5), " Percent transferred: 12%");
    for (int record = 2; record <= 8; ++record) {
        record_done();
    }
    EXPECT_EQ(value(5), "100%");
    record_done();
    EXPECT_EQ(value(5), "100%");
}

TEST_F(StatusScreen, PercentIsWrittenOnlyWhenTheCountMoved) {
    start_file_progress(100'000);
    record_done();
    // No bytes are added between the two calls, so the second must not even move the cursor.
    const size_t before = machine.positions.size();
    status_show_percent();
    EXPECT_EQ(machine.positions.size(), before);
}

TEST_F(StatusScreen, KilobytesChangeOnlyEveryEightRecords) {
    start_file_progress(100'000);
    for (int record = 1; record <= 20; ++record) {
        record_done();
        // Whole kilobytes: records 1 to 7 give 0, 8 to 15 give 1, and 16 to 20 give 2.
        EXPECT_EQ(value(4), std::to_string(record * 128 / 1024)) << record;
    }
    EXPECT_EQ(writes_at(4, 22), 3);  // 0 at the first record, then 1 and 2
}

TEST_F(StatusScreen, ShortFileShowsPercentOnlyAtASuccessfulEnd) {
    // For 60 bytes the row stays empty during the transfer, even though a full record exceeds the
    // size. Only the successful finish draws label and figure together.
    start_file_progress(60);
    record_done();
    EXPECT_EQ(machine.row_text(5), "");
    status_finish(TransferDirection::sending, true, true);
    EXPECT_EQ(machine.row_text(5), " Percent transferred: 100%");
    EXPECT_EQ(value(6), "Completed");
    EXPECT_EQ(machine.row_text(24), "");
    EXPECT_EQ(machine.positions.back(), std::make_pair(17, 0));
}

TEST_F(StatusScreen, FinishingWordsAndBell) {
    struct Case {
        TransferDirection direction;
        bool succeeded;
        uint8_t flag;
        const char* word;
        bool hundred_percent;
    };
    // An interrupt flag wins over success, so a transfer that succeeded with 'Z' set still reads
    // "Interrupted". The 100% appears only for a completed send, not for a completed receive.
    const Case cases[] = {
        {TransferDirection::sending, true, 0, "Completed", true},
        {TransferDirection::sending, true, 'Z', "Interrupted", false},
        {TransferDirection::sending, false, 0, "Failed", false},
        {TransferDirection::receiving, true, 0, "Completed", false},
        {TransferDirection::receiving, true, 'X', "Interrupted", false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh screen and log, or the percentage and bells of the previous case
        // would be counted again.
        protocol_test::reset_all();
        status_screen_init();
        process.interrupt_flag = c.flag;
        status_finish(c.direction, c.succeeded, true);
        EXPECT_EQ(value(6), c.word);
        EXPECT_EQ(machine.row_text(5) == " Percent transferred: 100%", c.hundred_percent) << c.word;
        EXPECT_EQ(std::count(machine.console.begin(), machine.console.end(), '\a'), 2) << c.word;
    }
    protocol_test::reset_all();
    settings.bell = 0;
    status_finish(TransferDirection::sending, false, true);
    EXPECT_EQ(machine.console.find('\a'), std::string::npos);
}

TEST_F(StatusScreen, RemoteDrawsNothingButRetries) {
    // The second reset removes the labels and cursor positions left by SetUp, so the list checked
    // below holds only what remote mode does.
    protocol_test::reset_all();
    settings.remote = 1;
    transfer_counters.retries = 3;
    status_show_retries();
    status_show_kbytes();
    status_show_percent();
    status_show_nonascii_warning();
    status_finish(TransferDirection::sending, true, true);
    EXPECT_EQ(machine.positions, (std::vector<std::pair<int, int>>{{9, 22}}));
    EXPECT_EQ(value(9), "3");
}

TEST_F(StatusScreen, ToScreenShowsNoNumbers) {
    // Set after SetUp has drawn the labels, so the rows exist and only the values are affected.
    // The percent sign is still written, without a figure.
    settings.to_screen = 1;
    start_file_progress(1000);
    transfer_counters.packets = 5;
    status_show_packets();
    record_done();
    EXPECT_EQ(value(8), "");
    EXPECT_EQ(value(4), "");
    EXPECT_EQ(value(5), "%");
    status_show_error("?Disk full$");
    EXPECT_NE(machine.console.find("\r\n?Disk full"), std::string::npos);
}

TEST_F(StatusScreen, ErrorFieldIsNotClearedFirst) {
    status_show_error("?X$");
    // "?X" overwrites the first two characters of the initial "None" and leaves "ne" standing.
    EXPECT_EQ(value(10), "?Xne");
}

TEST_F(StatusScreen, PeerErrorIsShownAsItArrivedAndAborts) {
    const std::string text = "Disk $ full #2";
    std::memcpy(packet_data, text.data(), text.size());
    // The length ends the text: the buffer gets no terminator, and the dollar sign inside must be
    // shown.
    incoming_packet.data_length = static_cast<uint16_t>(text.size());
    status_show_peer_error();
    EXPECT_EQ(value(10), text);
    EXPECT_EQ(protocol_state.transfer_state, 'A');
}

// A hostile peer's file name or error text reaches the screen, but not as terminal commands.
TEST_F(StatusScreen, PeerTextCannotSteerTheTerminal) {
    // Control bytes appear in caret form, the byte with bit 0x40 flipped: 0x1B becomes ^[ and 0x7F
    // becomes ^?. Bytes such as 0x9B get M- in front of the form of their low seven bits, while
    // 0xE9 passes unchanged. The split literals keep the digits after \x9b out of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2J\x1b]0;title\x07", "^[[2J^[]0;title^G"},
        {"A\rB\nC\x7f", "A^MB^JC^?"},
        {"\x9b"
         "31m\x90q",
         "M-^[31mM-^Pq"},
        {"CAF\xe9 $5.TXT", "CAF\xe9 $5.TXT"},
    };
    for (const auto& [arrived, shown] : cases) {
        status_show_file_name(arrived.c_str());
        EXPECT_EQ(value(3), shown);
        std::memcpy(packet_data, arrived.data(), arrived.size());
        incoming_packet.data_length = static_cast<uint16_t>(arrived.size());
        // Showing an error does not clear the field, so the second, shorter text would otherwise
        // end in remains of the first.
        to_value(row_error, true);
        status_show_peer_error();
        EXPECT_EQ(value(10), shown);
    }
}

TEST_F(StatusScreen, WarningsAndInterruptNotices) {
    status_show_warning("Renaming file to $");
    EXPECT_EQ(value(11), "Renaming file to");
    process.interrupt_flag = 'X';
    status_show_interrupt_notice();
    // This notice is shorter than the warning before it, so leftover characters would show if the
    // field were not cleared first.
    EXPECT_EQ(value(11), "File interrupt");
    process.interrupt_flag = 'Z';
    status_show_interrupt_notice();
    EXPECT_EQ(value(11), "File group interrupt");
    status_clear_warning();
    EXPECT_EQ(value(11), "");
}

TEST_F(StatusScreen, InitClearsTheWarningMarkAndPercentLabel) {
    protocol_state.nonascii_warned = 1;
    transfer_counters.percent_label_shown = true;
    status_screen_init();
    EXPECT_EQ(protocol_state.nonascii_warned, 0);
    EXPECT_FALSE(transfer_counters.percent_label_shown);
}

TEST_F(StatusScreen, WithoutCursorAddressingTheScreenIsARunningLog) {
    protocol_test::reset_all();
    // The reset makes the machine addressable again, so this must follow it and precede the
    // drawing.
    machine.addressable = false;
    status_screen_init();
    status_show_state(TransferDirection::sending);
    transfer_counters.packets = 12;
    status_show_packets();
    status_finish(TransferDirection::sending, true, true);
    const std::string& log = machine.console;
    // rfind with position 0 tests only the start of the log.
    EXPECT_EQ(log.rfind("\r\n\r\n\r\n\r\n           File name:", 0), 0u);
    // "^U" and a line break are the fake machine's trace of a cleared line. With no cursor
    // movement the packet count lands right behind the state text.
    EXPECT_NE(log.find("^U\r\n\r             Sending: In progress12"), std::string::npos);
    EXPECT_NE(log.find(" Percent transferred: 100%"), std::string::npos);
    EXPECT_NE(log.find("Completed"), std::string::npos);
}

TEST(ShowNumber, Decimal) {
    protocol_test::reset_all();
    // Covers zero, one digit, a trailing zero and the largest 16-bit value; the exact comparison
    // also rules out padding.
    for (const uint16_t n : {uint16_t{0}, uint16_t{7}, uint16_t{10}, uint16_t{65535}}) {
        machine.console.clear();
        show_number(n);
        EXPECT_EQ(machine.console, std::to_string(n));
    }
}

}  // namespace
