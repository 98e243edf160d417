/*
 * Feeds byte strings to a parser one byte at a time and checks the events that come out: their
 * kind, final byte, marker, intermediate and parameters. Most tests look at the events themselves
 * through parse. Where a sequence must leave no trace, printed folds the events into one text, in
 * which a control or a finished sequence would show up in braces and fail the comparison.
 */
#include "platform/rainbow/vt_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rainbow {
namespace {

// The parser lives for one call, so nothing left unfinished by one string reaches the next. A byte
// that completes nothing adds no event.
std::vector<VtEvent> parse(const std::string& bytes) {
    VtParser parser;
    std::vector<VtEvent> events;
    for (unsigned char c : bytes) {
        if (auto event = parser.feed(c)) {
            events.push_back(*event);
        }
    }
    return events;
}

// The characters of the events, each in braces unless it is printed.
std::string printed(const std::vector<VtEvent>& events) {
    std::string text;
    for (const VtEvent& event : events) {
        if (event.kind == VtEvent::print) {
            text += static_cast<char>(event.final);
        } else {
            text += "{" + std::string(1, static_cast<char>(event.final)) + "}";
        }
    }
    return text;
}

// Four bytes give three events: 7Fh is dropped without one.
TEST(VtParser, PrintableAndControlCharacters) {
    auto events = parse("a\r\n\x7F");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, VtEvent::print);
    EXPECT_EQ(events[0].final, 'a');
    EXPECT_EQ(events[1].kind, VtEvent::execute);
    EXPECT_EQ(events[1].final, '\r');
    EXPECT_EQ(events[2].final, '\n');
}

// An empty parameter counts as 0, so ";5" gives 0 and 5, while no parameters at all give a count
// of 0. A number too large stays at vt_max_param_value, and of 18 parameters the first 16 are
// kept.
TEST(VtParser, ControlSequenceParameters) {
    struct Case {
        std::string bytes;
        uint8_t final;
        uint8_t marker;
        std::vector<uint16_t> params;
    } cases[] = {
        {"\x1b[H", 'H', 0, {}},
        {"\x1b[25;1H", 'H', 0, {25, 1}},
        {"\x1b[;5H", 'H', 0, {0, 5}},
        {"\x1b[?7l", 'l', '?', {7}},
        {"\x1b[99999999A", 'A', 0, {vt_max_param_value}},
        {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18m",
         'm',
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        auto events = parse(c.bytes);
        ASSERT_EQ(events.size(), 1u) << c.bytes;
        EXPECT_EQ(events[0].kind, VtEvent::control_sequence);
        EXPECT_EQ(events[0].final, c.final);
        EXPECT_EQ(events[0].marker, c.marker);
        // A wrong count ends the test here, before the loop compares parameters the event does not
        // have.
        ASSERT_EQ(events[0].param_count, c.params.size()) << c.bytes;
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(events[0].params[i], c.params[i]) << c.bytes << " param " << i;
        }
    }
}

TEST(VtParser, AnUnfinishedSequenceGivesNoEvent) {
    EXPECT_TRUE(parse("\x1b[1;").empty());
}

// The backspace comes out first, though it arrived in the middle; the 2 collected before it still
// belongs to the C.
TEST(VtParser, ControlInsideASequenceActsWithoutEndingIt) {
    auto events = parse("\x1b[2\bC");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, VtEvent::execute);
    EXPECT_EQ(events[1].final, 'C');
    EXPECT_EQ(events[1].params[0], 2);
}

TEST(VtParser, EscapeSequencesWithIntermediates) {
    // The literal is split because "\x1bD" would be read as a single hex escape.
    auto events = parse(
        "\x1b#8\x1b"
        "D\x1b c");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].intermediate, '#');
    EXPECT_EQ(events[0].final, '8');
    EXPECT_EQ(events[1].intermediate, 0);
    EXPECT_EQ(events[1].final, 'D');
    // ESC, space, c is not a reset.
    EXPECT_EQ(events[2].intermediate, ' ');
    EXPECT_EQ(events[2].final, 'c');
}

TEST(VtParser, StringsAreSwallowed) {
    // The first string ends at 07h, the second at ESC \; neither the contents nor the terminators
    // give an event.
    EXPECT_EQ(printed(parse("\x1b]0;title\x07"
                            "a\x1bPdata\x1b\\b")),
              "ab");
}

TEST(VtParser, CancelAbandonsASequence) {
    // After 18h the A is printed instead of ending the sequence, and the 18h itself gives no
    // event.
    EXPECT_EQ(printed(parse("\x1b[12\x18"
                            "A")),
              "A");
}

TEST(VtParser, SubParametersMakeTheSequenceIgnored) {
    EXPECT_EQ(printed(parse("\x1b[4:3mZ")), "Z");
}

}  // namespace
}  // namespace rainbow
