// STATUS and format_status: the defaults byte for byte, every formatting rule, and the line
// settings' rules seen through the status items.

#include "app/status.h"

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_fixture.h"
#include "tests/support/status_table.h"

namespace tarnel::test {
namespace {

using Items = StatusItems;

// The defaults on the generic build: the start-up check turned HEATH-19 off.
const Items default_items = default_status_items(false);

// The items of a status text (the left one without its padding), for the cases that look at a few
// of them.
Items items_of(const std::string& text) {
    // Each line of the text must open with a blank and close with CR LF. After the last line
    // stands one more blank, and the second half of the loop's condition stops there, so that it
    // does not become an empty item.
    Items items;
    size_t at = 0;
    while (text.compare(at, 1, " ") == 0 && at + 1 < text.size()) {
        size_t end = text.find("\r\n", at);
        std::string line = text.substr(at + 1, end - at - 1);
        // Without its opening blank a line has its left item in the first 40 characters and its
        // right item from position 40 on.
        std::string left = line.substr(0, 40);
        // For a column of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0,
        // so the whole string is erased.
        left.erase(left.find_last_not_of(' ') + 1);
        // This item's own text ends in a blank, which the trimming has just removed along with the
        // padding. It is put back so that the result matches the program's wording.
        if (left == "Flow control: XON/XOFF") {
            left += ' ';
        }
        // A line of 40 characters or fewer has no right item. The length test also keeps substr
        // from throwing on a shorter line.
        items.emplace_back(left, line.size() > 40 ? line.substr(40) : "");
        at = end + 2;
    }
    return items;
}

class StatusTest : public ProgramTest {
  protected:
    // The STATUS text shown after the given commands (each ended by Return).
    std::string status_after(const std::string& commands) {
        // The commands must bring their own Returns, since "status" is joined on directly. An
        // empty string shows the defaults.
        std::string shown = fresh_session(commands + "status\r");
        // The search runs from the end so that it finds the echo of the last command, whatever the
        // commands before it showed. The 9 skipped below is the length of this string: six
        // letters, the echoed Return and the CR LF that opens the output.
        size_t at = shown.rfind("status\r\r\n");
        EXPECT_NE(at, std::string::npos) << shown;
        std::string text = shown.substr(at + 9);
        EXPECT_EQ(text.substr(text.size() - main_prompt.size()), main_prompt);
        return text.substr(0, text.size() - main_prompt.size());
    }

    // Takes its items by value, so the shared default_items stays as it is from case to case. The
    // index is not checked: line must be 0 to 14.
    static Items with(Items items, size_t line, bool right, const std::string& text) {
        (right ? items[line].second : items[line].first) = text;
        return items;
    }
};

TEST_F(StatusTest, DefaultsByteForByte) {
    EXPECT_EQ(status_after(""), status_lines(default_items));
}

TEST_F(StatusTest, TextIsFifteenLinesOfTwoColumns) {
    std::string text = status_after("");
    // Fifteen line ends and a final blank fix the frame that items_of relies on. The loop below
    // stops before that last blank, after it has looked at the first character of all fifteen
    // lines.
    EXPECT_EQ(count_of(text, "\r\n"), 15);
    EXPECT_EQ(text.back(), ' ');
    for (size_t at = 0; at < text.size() - 1; at = text.find("\r\n", at) + 2) {
        EXPECT_EQ(text[at], ' ');
    }
}

TEST_F(StatusTest, StatusWantsTheEndOfTheLine) {
    std::string shown = session("status now\r");
    EXPECT_EQ(shown, "status now\r\r\n?Not confirmed" + main_prompt);
}

struct StatusCase {
    const char* commands;
    // Counts from 0, so the last line of the text is 14. With right it picks the one item that the
    // command is expected to change.
    size_t line;
    bool right;
    const char* item;
};

// The whole text is compared and not just the named item, so a setting that also disturbs another
// line fails. Control characters are shown as "^" and the character 64 higher: 30 gives 94, which
// is "^", hence "^^", and 0 gives "^@".
TEST_F(StatusTest, EachSettingShowsInItsItem) {
    const StatusCase cases[] = {
        {"set escape \x01\r", 2, false, "Escape character: ^A"},
        {"set escape ~\r", 2, false, "Escape character: ~"},
        {"set escape $\r", 2, false, "Escape character: $"},
        {"set destination printer\r", 4, false, "File destination: PRINTER"},
        {"set destination screen\r", 4, false, "File destination: SCREEN"},
        {"set warning off\r", 5, false, "Warning Off"},
        {"set bell off\r", 5, true, "No bell after transfer"},
        {"set incomplete keep\r", 6, false, "Keep incomplete file"},
        {"set eof ctrl-z\r", 6, true, "EOF mode: CTRL-Z"},
        {"set send quote 38\r", 7, false, "Send cntrl char prefix: &"},
        {"set receive quote 126\r", 7, true, "Receive cntrl char prefix: ~"},
        {"set receive start-of-packet 30\r", 8, false, "Receive start-of-packet char: ^^"},
        {"set send start-of-packet 0\r", 8, true, "Send start-of-packet char: ^@"},
        {"set receive timeout 0\r", 9, false, "Receive timeout (seconds): 0"},
        {"set send timeout 94\r", 9, true, "Send timeout (seconds): 94"},
        {"set receive packet-length 20\r", 10, false, "Receive packet size: 20"},
        {"set send packet-length 94\r", 10, true, "Send packet size: 94"},
        {"set send padding 99\r", 11, false, "# of send pad chars: 99"},
        {"set receive padding 7\r", 11, true, "# of receive pad chars: 7"},
        {"set timer on\r", 12, false, "Timer On"},
        {"set end-of-line 31\r", 13, false, "End-of-line character: ^_"},
        {"set block-check-type 3\r", 13, true, "Block check used: 3-CHARACTER-CRC-CCITT"},
        {"set block-check-type 2\r", 13, true, "Block check used: 2-CHARACTER-CHECKSUM"},
        {"set port 2\r", 14, false, "Communications port: 2"},
        {"set debug on\r", 14, true, "Debug mode On"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(status_after(c.commands),
                  status_lines(with(default_items, c.line, c.right, c.item)))
            << c.commands;
    }
}

TEST_F(StatusTest, EscapeCharacterFromTheTopHalfIsWrittenAsItIs) {
    // A command file is needed here because the keyboard would clear the top bit and leave 0x35,
    // the digit 5.
    pc.write_file("E.CMD", "set escape \xb5\r\n");
    std::string text = status_after("take e.cmd\r");
    EXPECT_EQ(items_of(text)[2].first, "Escape character: \xb5");
}

struct LineRuleCase {
    const char* commands;
    const char* local_echo;
    const char* flow;
    const char* handshake;
};

// Flow control and handshake exclude each other; LOCAL-ECHO chooses between them.
TEST_F(StatusTest, LineSettingRules) {
    const char* xon_xoff = "Flow control: XON/XOFF ";
    const char* no_flow = "No flow control used";
    const LineRuleCase cases[] = {
        {"set local-echo on\r", "Local echo On", no_flow, "Handshake used: ^Q"},
        {"set local-echo on\rset handshake none\r", "Local echo On", xon_xoff,
         "Handshake used: none"},
        {"set local-echo on\rset local-echo off\r", "Local echo Off", xon_xoff,
         "Handshake used: none"},
        {"set handshake xon\r", "Local echo Off", no_flow, "Handshake used: ^Q"},
        {"set handshake bell\r", "Local echo Off", no_flow, "Handshake used: ^G"},
        {"set handshake cr\r", "Local echo Off", no_flow, "Handshake used: ^M"},
        {"set handshake esc\r", "Local echo Off", no_flow, "Handshake used: ^["},
        {"set handshake lf\r", "Local echo Off", no_flow, "Handshake used: ^J"},
        {"set handshake xoff\r", "Local echo Off", no_flow, "Handshake used: ^S"},
        // LOCAL-ECHO keeps the handshake character chosen before.
        {"set handshake cr\rset local-echo off\rset local-echo on\r", "Local echo On", no_flow,
         "Handshake used: ^M"},
        {"set handshake xon\rset flow-control xon/xoff\r", "Local echo Off", xon_xoff,
         "Handshake used: none"},
        {"set flow-control none\r", "Local echo Off", no_flow, "Handshake used: none"},
        // NONE brings XON/XOFF back even after FLOW-CONTROL NONE.
        {"set flow-control none\rset handshake none\r", "Local echo Off", xon_xoff,
         "Handshake used: none"},
        {"set handshake lf\rset flow-control none\r", "Local echo Off", no_flow,
         "Handshake used: ^J"},
    };
    for (const LineRuleCase& c : cases) {
        Items items = items_of(status_after(c.commands));
        // ASSERT and not EXPECT: the lines below index into the items, which must not happen when
        // the text was split into fewer.
        ASSERT_EQ(items.size(), 15u) << c.commands;
        EXPECT_EQ(items[0].second, c.local_echo) << c.commands;
        EXPECT_EQ(items[3].first, c.flow) << c.commands;
        EXPECT_EQ(items[3].second, c.handshake) << c.commands;
    }
}

// The three sessions build on one another, as session does not reset the settings. HANDSHAKE NONE
// turns the flow_control flag on again but leaves flow_chars at 0. FLOW-CONTROL XON/XOFF fills
// them with 0x1113, XON (0x11) in the high byte and XOFF (0x13) in the low one.
TEST_F(StatusTest, FlowControlNoneClearsTheFlowCharacters) {
    session("set flow-control none\r");
    EXPECT_EQ(current_port().flow_chars, 0);
    session("set handshake none\r");
    EXPECT_EQ(current_port().flow_chars, 0);
    EXPECT_EQ(current_port().flow_control, 1);
    session("set flow xon/xoff\r");
    EXPECT_EQ(current_port().flow_chars, 0x1113);
}

TEST_F(StatusTest, ParityChoosesTheEightBitPrefix) {
    const char* on_request = "8-bit quoting done only on request";
    const char* with_ampersand = "8-bit quoting will be done with: &";
    const struct {
        const char* commands;
        const char* parity;
        const char* item;
    } cases[] = {
        {"set parity even\r", "Parity EVEN", with_ampersand},
        {"set parity mark\r", "Parity MARK", with_ampersand},
        {"set parity odd\r", "Parity ODD", with_ampersand},
        {"set parity space\r", "Parity SPACE", with_ampersand},
        {"set parity even\rset parity none\r", "Parity NONE", on_request},
    };
    // Two items are read for each case, since the parity and the prefix are kept in different
    // records. The last case shows that NONE takes the "&" back after EVEN had set it.
    for (const auto& c : cases) {
        Items items = items_of(status_after(c.commands));
        EXPECT_EQ(items[1].second, c.parity) << c.commands;
        EXPECT_EQ(items[12].second, c.item) << c.commands;
    }
}

// Each port keeps its own line settings; the items show the current one's.
TEST_F(StatusTest, PortTwoHasItsOwnLineSettings) {
    // Parity is set while port 1 is current and read after the change to port 2. The second run
    // goes the other way, with local echo turned on for port 2 and read on port 1.
    Items items = items_of(status_after("set parity odd\rset port 2\r"));
    EXPECT_EQ(items[1].second, "Parity NONE");
    EXPECT_EQ(items[14].first, "Communications port: 2");
    items = items_of(status_after("set port 2\rset local-echo on\rset port 1\r"));
    EXPECT_EQ(items[0].second, "Local echo Off");
}

// Values that no command sets, put into the records directly.
class FormatStatusTest : public ProgramTest {
  protected:
    // Calls format_status inside the fake machine with no command typed, so the records are read
    // just as the test has left them.
    Items formatted() {
        std::string text;
        pc.run([&] { text = format_status(); });
        return items_of(text);
    }
};

TEST_F(FormatStatusTest, EveryRateCode) {
    const char* rates[] = {"45.5", "50",   "75",   "110",  "134.5", "150",  "300",   "600",
                           "1200", "1800", "2000", "2400", "4800",  "9600", "19200", "38400"};
    // The code is the index into rates, so 13 must give "9600". Code 16 is the first one past the
    // table and must give "unknown" rather than read beyond it.
    for (uint16_t code = 0; code < 16; ++code) {
        current_port().baud = code;
        EXPECT_EQ(formatted()[1].first, std::string("Baud rate is ") + rates[code]);
    }
    current_port().baud = 16;
    EXPECT_EQ(formatted()[1].first, "Baud rate is unknown");
}

TEST_F(FormatStatusTest, ValueOutsideItsTableIsUnrecognized) {
    current_port().parity = 9;
    settings.destination = 3;
    settings.eof_ctrl_z = 2;
    // This is block_check, the working value, and not the block_check_setting field that SET
    // BLOCK-CHECK-TYPE is tested with. 0 names no type, as the types are 1 to 3.
    settings.block_check = 0;
    Items items = formatted();
    EXPECT_EQ(items[1].second, "Parity ?Unrecognized value");
    EXPECT_EQ(items[4].first, "File destination: ?Unrecognized value");
    EXPECT_EQ(items[6].second, "EOF mode: ?Unrecognized value");
    EXPECT_EQ(items[13].second, "Block check used: ?Unrecognized value");
}

// The working block check is shown, the one a transfer may have agreed on.
TEST_F(FormatStatusTest, WorkingBlockCheckAndOtherFields) {
    settings.block_check = 3;
    settings.default_drive = 3;
    // "N" is shown like a prefix character. Of the values tested here, it is the "Y" left by
    // PARITY NONE that gives the "only on request" wording.
    settings.eight_bit_prefix = 'N';
    // 0 means port 2, and 7 is shown as port 1 just as 1 is, so the item depends on zero or not
    // zero and not on the number.
    settings.port_select = 7;
    settings.heath19 = 1;
    session_log.open = log_is_open;
    Items items = formatted();
    EXPECT_EQ(items[13].second, "Block check used: 3-CHARACTER-CRC-CCITT");
    EXPECT_EQ(items[4].second, "Default disk: C:");
    EXPECT_EQ(items[12].second, "8-bit quoting will be done with: N");
    EXPECT_EQ(items[14].first, "Communications port: 1");
    EXPECT_EQ(items[0].first, "HEATH-19 emulation On");
    EXPECT_EQ(items[2].second, "Session logging On");
}

TEST_F(FormatStatusTest, HandshakeWithAnyCharacterIsShownAsControlCode) {
    current_port().handshake = 1;
    // Character 0 is a legal handshake, so the separate handshake flag has to decide between
    // "none" and a code. With the flag at 1 the item reads "^@".
    current_port().handshake_char = 0;
    EXPECT_EQ(formatted()[3].second, "Handshake used: ^@");
}

}  // namespace
}  // namespace tarnel::test
