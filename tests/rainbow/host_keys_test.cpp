/*
 * Feeds the byte sequences a host terminal sends for keys into HostKeyParser and checks the
 * Rainbow codes, and in one test the text, of the keys that come out. The parser hands finished
 * keys to a KeyOut sink, here one that stores them in order. Bytes that could still begin a
 * sequence stay in the parser until more bytes or a flush settle them, so end-of-input behaviour
 * depends on that last call.
 */
#include "platform/rainbow/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rainbow/key_codes.h"

namespace rainbow {
namespace {

struct Collected : KeyOut {
    std::vector<RainbowKey> keys;
    void key(const RainbowKey& key) override { keys.push_back(key); }
};

std::vector<RainbowKey> keys_of(const std::string& bytes, bool flush = true) {
    HostKeyParser parser;
    Collected out;
    for (unsigned char c : bytes) {
        parser.feed(c, out);
    }
    if (flush) {
        parser.flush(out);
    }
    return out.keys;
}

TEST(HostKeys, SequencesMapToRainbowCodes) {
    // The number after the semicolon is the xterm modifier: 2 is Shift, 5 Ctrl, 6 both. On arrows
    // it sets modified_key, but Shift on a function key adds ten instead: Shift+F1, ESC [1;2P,
    // gives f11 without the bit.
    struct Case {
        const char* bytes;
        uint16_t code;
    } cases[] = {
        {"\x1b[A", key::up},
        {"\x1bOA", key::up},
        {"\x1b[1;2A", key::up | modified_key},
        {"\x1b[1;5D", key::left | modified_key},
        {"\x1bOP", key::pf1},
        {"\x1b[11~", key::pf1},
        {"\x1b[[D", key::pf4},
        {"\x1b[1;2P", key::f11},
        {"\x1b[1;2S", key::f14},
        {"\x1b[1;5Q", key::print_screen},
        {"\x1b[1;6Q", key::print_screen | modified_key},
        {"\x1b[1;5S", key::f4},
        {"\x1b[15~", key::f5_break},
        {"\x1b[15;5~", key::f5_break | modified_key},
        {"\x1b[17~", key::f6},
        {"\x1b[21~", key::f10},
        {"\x1b[23~", key::f11},
        {"\x1b[24~", key::f12},
        {"\x1b[18;2~", key::f17},
        {"\x1b[21;2~", key::f20},
        {"\x1b[34~", key::f20},
        {"\x1b[H", key::find},
        {"\x1b[1~", key::find},
        {"\x1b[2~", key::insert_here},
        {"\x1b[3~", key::remove},
        {"\x1b[F", key::select},
        {"\x1b[5~", key::prev_screen},
        {"\x1b[6~", key::next_screen},
        {"\x1b[5;2~", key::prev_screen | modified_key},
        {"\x1b[6;5~", key::next_screen | modified_key},
        {"\x1bOu", key::keypad_5},
        {"\x1bOM", key::keypad_enter},
        {"\x1bOm", key::keypad_minus},
        {"\x1bOj", '*'},
    };
    for (const Case& c : cases) {
        auto keys = keys_of(c.bytes);
        // The size check must stop the test before keys[0] is read; the message skips the ESC
        // byte.
        ASSERT_EQ(keys.size(), 1u) << c.bytes + 1;
        EXPECT_EQ(keys[0].code, c.code) << c.bytes + 1;
    }
}

TEST(HostKeys, FunctionKeysGiveMsDosTheirSequenceAndTheKeypadItsDigit) {
    auto keys = keys_of("\x1b[A\x1bOu");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(std::string(keys[0].text, keys[0].text + keys[0].length), "\x1b[A");
    EXPECT_EQ(std::string(keys[1].text, keys[1].text + keys[1].length), "5");
}

TEST(HostKeys, PlainKeysAndAltPrefix) {
    auto keys = keys_of("a\x1bx\x03");
    // ESC x is no sequence, so ESC comes out as a key of its own before x.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].code, 'a');
    EXPECT_EQ(keys[1].code, 0x1B);
    EXPECT_EQ(keys[2].code, 'x');
    EXPECT_EQ(keys[3].code, 0x03);
}

TEST(HostKeys, APartialSequenceWaitsUntilFlushed) {
    HostKeyParser parser;
    Collected out;
    parser.feed(0x1B, out);
    EXPECT_TRUE(parser.pending());
    EXPECT_TRUE(out.keys.empty());
    parser.flush(out);
    ASSERT_EQ(out.keys.size(), 1u);
    EXPECT_EQ(out.keys[0].code, 0x1B);
    EXPECT_FALSE(parser.pending());
    auto keys = keys_of("\x1b[1");
    // Flushing an unfinished sequence gives back its bytes one by one: ESC, [ and 1.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].code, '[');
}

TEST(HostKeys, UnknownSequencesAreDropped) {
    // An unknown sequence is swallowed through its final byte, ~ or Z here, so none of its digits
    // turn up as typed keys.
    auto keys = keys_of("\x1b[200~x\x1b[99;9Zy\x1bO2");
    ASSERT_EQ(keys.size(), 5u);  // x, y, then the flushed partial ESC O 2
    EXPECT_EQ(keys[0].code, 'x');
    EXPECT_EQ(keys[1].code, 'y');
}

}  // namespace
}  // namespace rainbow
