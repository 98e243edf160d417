/*
 * Stores key definitions and checks the table of key codes, the text buffer they share and the way
 * definitions are shown. A definition takes its bytes after escapes are resolved, plus one more,
 * from a buffer of 400, and free_count tells what is left. Space is not given back on
 * redefinition, so the expected counts depend on each store made earlier in a test. The table
 * holds 200 keys, and the two limits refuse a definition with different messages and different
 * effects on the buffer.
 */
#include "terminal/key_definitions.h"

#include <string>

#include "core/terminal_settings.h"
#include "tests/terminal/terminal_fixture.h"

namespace {

using tarnel::key_store;

class KeyDefinitions : public TerminalTest {
  protected:
    // Stores a definition under the fake PC (its refusals are shown on the screen).
    void store(uint16_t code, const std::string& text) {
        pc.run([&] {
            tarnel::store_definition(code, reinterpret_cast<const uint8_t*>(text.data()),
                                     text.size());
        });
    }
    std::string shown(const std::string& description) {
        // Drops what was on the screen before, so the result holds the description alone.
        pc.take_screen();
        pc.run([&] {
            tarnel::show_key_description(reinterpret_cast<const uint8_t*>(description.data()),
                                         description.size());
        });
        return pc.take_screen();
    }
};

struct Escapes {
    const char* typed;
    // A std::string, since a stored definition may contain zero bytes.
    std::string stored;
};

class KeyEscapes : public KeyDefinitions, public testing::WithParamInterface<Escapes> {};

TEST_P(KeyEscapes, BackslashAndOctalDigitsBecomeOneByte) {
    store(0x105, GetParam().typed);
    // Holds for the empty text too: it still makes an entry.
    ASSERT_EQ(key_store.key_count, 1);
    EXPECT_EQ(definition_of(0), GetParam().stored) << GetParam().typed;
}

using namespace std::string_literals;
// At most three octal digits are taken: \0101 is 010, which is 8, followed by a plain "1". \777 is
// 511 and keeps its low eight bits, FFh. A backslash with no octal digit after it becomes a zero
// byte, and the next character is then read afresh, so two backslashes give two zeros.
INSTANTIATE_TEST_SUITE_P(Texts, KeyEscapes,
                         testing::Values(Escapes{"abc\\015", "abc\r"}, Escapes{"\\033[A", "\x1b[A"},
                                         Escapes{"\\15", "\r"}, Escapes{"\\777", "\xFF"},
                                         Escapes{"\\0101",
                                                 "\x08"
                                                 "1"},  // three digits at most
                                         Escapes{"\\", "\0"s}, Escapes{"\\x", "\0x"s},
                                         Escapes{"a\\8",
                                                 "a\0"
                                                 "8"s},
                                         Escapes{"\\\\", "\0\0"s}, Escapes{"", ""},
                                         Escapes{"plain", "plain"}));

TEST_F(KeyDefinitions, KeyFieldsOfTheTerminalFollow) {
    store(0x105, "abc");
    // Storing alone brings the terminal's fields up to date; no CONNECT is run here.
    EXPECT_EQ(tarnel::terminal_settings.key_count, 1);
    EXPECT_EQ(tarnel::terminal_settings.key_codes[0], 0x105);
    EXPECT_EQ(tarnel::terminal_settings.key_definitions[0], key_store.key_definitions[0]);
}

TEST_F(KeyDefinitions, RedefiningKeepsOneEntryAndUsesTheNewText) {
    store(300, "first");
    store(300, "second");
    EXPECT_EQ(key_store.key_count, 1);
    EXPECT_EQ(definition_of(0), "second");
    EXPECT_EQ(key_store.free_count, 400 - 6 - 7);  // the old bytes stay used
}

TEST_F(KeyDefinitions, BufferLimit) {
    for (uint16_t key = 1; key <= 3; ++key) {
        store(key, std::string(100, 'x'));
    }
    // Each definition takes 100 + 1 bytes, and 400 - 303 = 97.
    EXPECT_EQ(key_store.free_count, 97);
    store(4, std::string(100, 'y'));
    EXPECT_NE(pc.screen().find("\r\n?No room in definition buffer, definition ignored\r\n"),
              std::string::npos);
    EXPECT_EQ(key_store.key_count, 3);
    EXPECT_EQ(key_store.free_count, 97);
    // The longest text that fits: 96 is below the 97 free, and the extra byte uses up the last
    // one.
    store(4, std::string(96, 'z'));
    EXPECT_EQ(key_store.key_count, 4);
    EXPECT_EQ(key_store.free_count, 0);
}

// The test against the free count is on the typed length, before escapes shrink it.
TEST_F(KeyDefinitions, RoomIsJudgedOnTheTypedText) {
    store(1, std::string(395, 'x'));
    EXPECT_EQ(key_store.free_count, 4);
    store(2, "\\033");  // 4 typed, 1 stored: refused all the same
    EXPECT_EQ(key_store.key_count, 1);
}

// Empty definitions cost one byte each, so the table fills up while half of the buffer is still
// free.
TEST_F(KeyDefinitions, TableLimit) {
    for (uint16_t key = 0; key < 200; ++key) {
        store(key, "");
    }
    EXPECT_EQ(key_store.key_count, 200);
    EXPECT_EQ(key_store.free_count, 200);
    pc.take_screen();
    store(500, "a");
    EXPECT_EQ(pc.screen(), "\r\n?No room in scan table, definition ignored\r\n");
    EXPECT_EQ(key_store.key_count, 200);
    // The text goes into the buffer before the table is found full, so "a" and its extra byte
    // still count: 200 - 2 = 198.
    EXPECT_EQ(key_store.free_count, 198);  // the refused definition's bytes are lost
    store(7, "b");                         // a key already in the table is still redefined
    // definition_of takes a table index; key 7 is at index 7 because the codes were stored in
    // order from 0.
    EXPECT_EQ(definition_of(7), "b");
}

struct Rendering {
    std::string description;
    const char* shown;
};

class KeyRendering : public KeyDefinitions, public testing::WithParamInterface<Rendering> {};

TEST_P(KeyRendering, ShowsBytes) {
    EXPECT_EQ(shown(GetParam().description), GetParam().shown);
}

// A carriage return and line feed pair passes through, but either one alone is shown in octal. In
// \r\r\n the first return has no line feed after it, so it becomes \015 and the pair behind it
// stays. A backslash isn't doubled, so it looks the same as the start of an escape.
INSTANTIATE_TEST_SUITE_P(Descriptions, KeyRendering,
                         testing::Values(Rendering{"  Scan code: 261\r\n  Definition: abc\r",
                                                   "  Scan code: 261\r\n  Definition: abc\\015"},
                                         Rendering{"\x1b[A", "\\033[A"}, Rendering{"\x7f", "\\177"},
                                         Rendering{"\n", "\\012"}, Rendering{"\r\r\n", "\\015\r\n"},
                                         Rendering{"\xC1\x8D\x8A",
                                                   "A\r\n"},  // the eighth bit cleared first
                                         Rendering{"\0"s, "\\000"}, Rendering{"a\\b", "a\\b"},
                                         Rendering{"Not implemented.", "Not implemented."}));

// The generic build has no key names.
TEST_F(KeyDefinitions, GenericBuildAnswersNotImplemented) {
    const std::string screen = run("set key f4\rshow key\r");
    EXPECT_NE(screen.find("set key f4\r\r\n?Not implemented"), std::string::npos) << screen;
    EXPECT_NE(screen.find("show key\r\r\nPress key: \r\nNot implemented.\r\n"), std::string::npos)
        << screen;
    // The leftover "f4" must not bring a second complaint from the parser.
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
    EXPECT_EQ(key_store.key_count, 0);
}

}  // namespace
