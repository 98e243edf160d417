// The telnet with the COM-port control option that an rfc2217: line speaks, as byte
// sequences: what the server sends, read by read, against the data it carries and the answers
// that go back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/com_port_codec.h"
#include "tests/support/pty_session_stream.h"

namespace {

using host::ComPortCodec;
using host::Framing;
using tarnel::test::printable;

constexpr char opening[] = "\xFF\xFB\x00\xFF\xFB\x03\xFF\xFB\x2C\xFF\xFD\x00\xFF\xFD\x03";
// The length is given because the sequence holds zero bytes: built from the pointer alone, the
// string would stop at the first one, after two bytes. The 1 taken off is the literal's closing
// NUL.
const std::string opening_requests(opening, sizeof opening - 1);
// In the settings below, 7 data bits, even parity and 1 stop bit become command 2 with value 7,
// command 3 with value 3 and command 4 with value 1; the speed before them is 9600 as 00 00 25 80
// hex.
const Framing framing_7e1{7, host::Parity::even, 1};

// The settings a server gets when it takes the option, for 9600 7E1.
const std::string settings_9600_7e1 =
    std::string("\xFF\xFA\x2C\x01\x00\x00\x25\x80\xFF\xF0", 10) + "\xFF\xFA\x2C\x02\x07\xFF\xF0" +
    "\xFF\xFA\x2C\x03\x03\xFF\xF0" + "\xFF\xFA\x2C\x04\x01\xFF\xF0";

// Builds a sequence from decimal values, zeros included, since each value is appended as one
// character and no literal has to end anywhere.
std::string bytes(const std::vector<int>& values) {
    std::string text;
    for (int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

// Both strings gather over all reads of one exchange, so a case checks the total and not which
// read brought a byte.
struct Exchange {
    std::string data;
    std::string messages;
};

// Feeds the reads one by one, as the line hands them over.
Exchange exchange(ComPortCodec& codec, const std::vector<std::string>& reads) {
    Exchange seen;
    // Each read is copied because decode works in place: the data bytes end up at the front of the
    // buffer and the return value says how many there are.
    for (std::string read : reads) {
        auto* wire = reinterpret_cast<uint8_t*>(read.data());
        seen.data.append(read.data(), codec.decode(wire, read.size()));
        seen.messages.append(codec.messages().begin(), codec.messages().end());
        // The answers have just been copied; left in the codec, they would be appended again after
        // the next read.
        codec.messages().clear();
    }
    return seen;
}

// The constructor alone queues these requests, before a byte has been read. In order they are WILL
// 0, WILL 3, WILL 44, DO 0 and DO 3.
TEST(TelnetCodec, TheOpeningAsksForBinarySuppressedGoAheadAndTheComPortOption) {
    ComPortCodec codec(0, Framing{});
    EXPECT_EQ(printable(std::string(codec.messages().begin(), codec.messages().end())),
              printable(opening_requests));
}

// Where the reads are split matters: a sequence cut between two of them tests the state the codec
// carries from one decode to the next.
struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string data;
    std::string messages;
};

// Option 0 is binary, 3 suppressed go-ahead, 44 the COM-port option. A refusal gets an answer
// where it changes something the server had agreed to: after DO 0, the first DONT 0 brings one
// WONT 0 and the second nothing, and WONT 3 brings nothing as the server had not taken that
// option.
TEST(TelnetCodec, WhatTheServerSends) {
    const Case cases[] = {
        {"IAC IAC is a data byte 255",
         {"a\xFF\xFF"
          "b"},
         "a\xFF"
         "b",
         ""},
        {"IAC IAC split across two reads",
         {"a\xFF",
          "\xFF\xFF\xFF"
          "b"},
         "a\xFF\xFF"
         "b",
         ""},
        {"a negotiation split across two reads", {"x\xFF", "\xFD", "\x18y"}, "xy", "\xFF\xFC\x18"},
        {"unknown options refused, and a refusal never answered",
         {"\xFF\xFD\x18", "\xFF\xFE\x18", "\xFF\xFB\x01", "\xFF\xFC\x01", "\xFF\xFE\x18"},
         "",
         "\xFF\xFC\x18\xFF\xFE\x01"},
        {"the answers to our own requests are not answered",
         {bytes({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3})},
         "",
         ""},
        {"an option turned off is answered once",
         {bytes({255, 253, 0, 255, 254, 0, 255, 254, 0, 255, 252, 3, 255, 252, 3})},
         "",
         bytes({255, 252, 0})},
        {"the server taking the COM-port option gets the speed and the framing",
         {"\xFF\xFD", "\x2C"},
         "",
         settings_9600_7e1},
        {"IAC IAC in a subnegotiation is part of its value, not data",
         {bytes({255, 250, 44, 101, 0, 0, 255, 255, 0, 255, 240}) + "x"},
         "x",
         ""},
        {"a subnegotiation split at every IAC",
         {bytes({255, 250, 44, 101, 0, 255}), bytes({255, 0, 255}), bytes({240}) + "x"},
         "x",
         ""},
        {"commands without arguments are taken in",
         {"a" + bytes({255, 241, 255, 249, 255, 242, 255, 246}) + "b"},
         "ab",
         ""},
        {"a signature request is answered once the option is on",
         {bytes({255, 253, 44}), bytes({255, 250, 44, 100, 255, 240})},
         "",
         settings_9600_7e1 + bytes({255, 250, 44, 0}) + "Tarnel-MS" + bytes({255, 240})},
        {"an overlong subnegotiation is dropped",
         {bytes({255, 253, 44}), bytes({255, 250, 44, 100}) + std::string(100, 'z'),
          bytes({255, 240}) + "x"},
         "x",
         settings_9600_7e1},
        {"a negotiation inside a subnegotiation ends it and counts",
         {bytes({255, 250, 44, 100, 255, 251, 1}) + "x"},
         "x",
         bytes({255, 254, 1})},
        {"CR NUL from a server that refused binary is a bare CR",
         {bytes({255, 252, 0}) + std::string("a\r\0b\r\nc\r", 8), std::string("\0d", 2)},
         "a\rb\r\nc\rd",
         ""},
        {"in binary CR NUL stays as it is",
         {std::string("a\r\0b", 4)},
         std::string("a\r\0b", 4),
         ""},
    };
    for (const Case& one : cases) {
        ComPortCodec codec(9600, framing_7e1);
        // Drops the opening requests, so that what is compared below is just the answers to the
        // reads.
        codec.messages().clear();
        const Exchange seen = exchange(codec, one.reads);
        EXPECT_EQ(printable(seen.data), printable(one.data)) << one.name;
        EXPECT_EQ(printable(seen.messages), printable(one.messages)) << one.name;
    }
}

// The server has answered nothing yet, and the data already goes out by the rules of binary; CR
// gets its NUL only after the refusal further down.
TEST(TelnetCodec, DataGoesOutWithIacDoubledAndCrAsItIsInBinary) {
    ComPortCodec codec(0, Framing{});
    const std::string data("a\xFF\xFF\r\n\0z", 7);
    // Twice the data is the worst case, as a byte grows to two at most: 255 is doubled, and CR
    // outside binary is followed by NUL. Here the two 255s turn 7 bytes into 9.
    uint8_t wire[2 * 7];
    size_t length = codec.encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), wire);
    EXPECT_EQ(printable(std::string(reinterpret_cast<char*>(wire), length)),
              printable(std::string("a\xFF\xFF\xFF\xFF\r\n\0z", 9)));
    exchange(codec, {bytes({255, 254, 0})});  // the server refuses our binary transmission
    // The same codec must be used on, since the refusal is remembered in it. The CR now takes a
    // NUL behind it, so 3 bytes become 4.
    length = codec.encode(reinterpret_cast<const uint8_t*>("a\rb"), 3, wire);
    EXPECT_EQ(printable(std::string(reinterpret_cast<char*>(wire), length)),
              printable(std::string("a\r\0b", 4)));
}

// A speed set before the server took the option waits for it; 255 in a value is doubled.
TEST(TelnetCodec, SpeedAndBreakAsComPortCommands) {
    ComPortCodec codec(0, Framing{});
    codec.messages().clear();
    EXPECT_FALSE(codec.message_break(true)) << "no option yet";
    // True means that the speed was accepted, not that it was sent: no message is queued until the
    // server agrees. A break is refused at this point, as it is not kept for later.
    EXPECT_TRUE(codec.message_speed(115200));
    EXPECT_TRUE(codec.messages().empty());
    const Exchange seen = exchange(codec, {bytes({255, 253, 44})});
    // 115200 is 0001C200 hex, sent high byte first. No byte of it is 255, so the message is
    // exactly 10 bytes long and the framing starts at offset 10.
    EXPECT_EQ(printable(seen.messages.substr(0, 10)),
              printable(bytes({255, 250, 44, 1, 0, 1, 0xC2, 0, 255, 240})));
    EXPECT_EQ(printable(seen.messages.substr(10)),
              printable(bytes({255, 250, 44,  2,   8,   255, 240, 255, 250, 44, 3,
                               1,   255, 240, 255, 250, 44,  4,   1,   255, 240})));
    // 65280 is 0000FF00 hex; its 255 goes out twice, which makes this message 11 bytes long.
    // Exchange has emptied the queue, so the comparison below sees just this speed and the two
    // breaks, value 5 for on and 6 for off.
    EXPECT_TRUE(codec.message_speed(65280));
    EXPECT_TRUE(codec.message_break(true));
    EXPECT_TRUE(codec.message_break(false));
    EXPECT_EQ(printable(std::string(codec.messages().begin(), codec.messages().end())),
              printable(bytes({255, 250, 44, 1,   0,   0,   255, 255, 0, 255, 240, 255, 250,
                               44,  5,   5,  255, 240, 255, 250, 44,  5, 6,   255, 240})));
}

// A refusal differs from no answer yet: the speed is now turned down with false instead of being
// held for later.
TEST(TelnetCodec, AServerThatRefusesTheOptionHasNoSpeedToSet) {
    ComPortCodec codec(0, Framing{});
    exchange(codec, {bytes({255, 254, 44})});
    EXPECT_FALSE(codec.message_speed(9600));
    EXPECT_FALSE(codec.message_break(true));
}

}  // namespace
