// The host terminal's key sequences as the PC's scan codes: every form of every key, every
// modifier, each sequence's prefixes, and what is no key.

#include "platform/dos/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dos::KeySequence;

dos::SequenceAnswer read(const std::string& bytes) {
    return dos::read_key_sequence(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct KeyCase {
    const char* sequence;
    int scan_code;
};

class HostKey : public testing::TestWithParam<KeyCase> {};

// Whole, the sequence is its key; each shorter prefix may still become it.
TEST_P(HostKey, IsItsScanCodeAndItsPrefixesWait) {
    const std::string sequence = GetParam().sequence;
    const dos::SequenceAnswer answer = read(sequence);
    EXPECT_EQ(answer.kind, KeySequence::key);
    EXPECT_EQ(answer.scan_code, GetParam().scan_code);
    for (size_t length = 1; length < sequence.size(); ++length) {
        EXPECT_EQ(read(sequence.substr(0, length)).kind, KeySequence::incomplete) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostKey,
    testing::Values(
        // Cursor keys: CSI, SS3 (application mode), xterm's modifiers.
        KeyCase{"\x1b[A", 72}, KeyCase{"\x1b[B", 80}, KeyCase{"\x1b[C", 77}, KeyCase{"\x1b[D", 75},
        KeyCase{"\x1bOA", 72}, KeyCase{"\x1bOD", 75},
        KeyCase{"\x1b[1;2D", 75},   // Shift: the plain code
        KeyCase{"\x1b[1;5D", 115},  // Ctrl+Left
        KeyCase{"\x1b[1;5C", 116}, KeyCase{"\x1b[1;5A", 141}, KeyCase{"\x1b[1;5B", 145},
        KeyCase{"\x1b[1;3A", 152},  // Alt+Up
        KeyCase{"\x1b[1;7D", 115},  // Ctrl+Alt: Ctrl wins
        // Home and End in their xterm, VT220, rxvt and Linux console forms.
        KeyCase{"\x1b[H", 71}, KeyCase{"\x1bOH", 71}, KeyCase{"\x1b[1~", 71},
        KeyCase{"\x1b[7~", 71}, KeyCase{"\x1b[F", 79}, KeyCase{"\x1bOF", 79},
        KeyCase{"\x1b[4~", 79}, KeyCase{"\x1b[8~", 79}, KeyCase{"\x1b[1;5H", 119},
        KeyCase{"\x1b[1;5F", 117},
        // The editing keypad.
        KeyCase{"\x1b[2~", 82}, KeyCase{"\x1b[3~", 83}, KeyCase{"\x1b[5~", 73},
        KeyCase{"\x1b[6~", 81}, KeyCase{"\x1b[3;5~", 147}, KeyCase{"\x1b[5;5~", 132},
        KeyCase{"\x1b[6;5~", 118}, KeyCase{"\x1b[2;3~", 162},
        // F1 to F4: VT100 PF keys (SS3), xterm with modifiers, VT220 numbers, Linux console.
        KeyCase{"\x1bOP", 59}, KeyCase{"\x1bOQ", 60}, KeyCase{"\x1bOR", 61}, KeyCase{"\x1bOS", 62},
        KeyCase{"\x1b[1;2P", 84}, KeyCase{"\x1b[1;5Q", 95}, KeyCase{"\x1b[1;3R", 106},
        KeyCase{"\x1bO2S", 87},  // an older xterm's modifier after SS3
        KeyCase{"\x1b[11~", 59}, KeyCase{"\x1b[14~", 62}, KeyCase{"\x1b[[A", 59},
        KeyCase{"\x1b[[D", 62}, KeyCase{"\x1b[[E", 63},
        // F5 to F12 and their modifiers.
        KeyCase{"\x1b[15~", 63}, KeyCase{"\x1b[17~", 64}, KeyCase{"\x1b[18~", 65},
        KeyCase{"\x1b[19~", 66}, KeyCase{"\x1b[20~", 67}, KeyCase{"\x1b[21~", 68},
        KeyCase{"\x1b[21;2~", 93}, KeyCase{"\x1b[21;5~", 103}, KeyCase{"\x1b[21;3~", 113},
        KeyCase{"\x1b[23~", 133}, KeyCase{"\x1b[24~", 134}, KeyCase{"\x1b[24;2~", 136},
        KeyCase{"\x1b[23;5~", 137}, KeyCase{"\x1b[24;3~", 140}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        return "Case" + std::to_string(info.index);
    });

struct OtherCase {
    const char* what;
    const char* bytes;
    KeySequence kind;
};

class OtherBytes : public testing::TestWithParam<OtherCase> {};

TEST_P(OtherBytes, AreNoKeyOfTheTable) {
    EXPECT_EQ(read(GetParam().bytes).kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OtherBytes,
    testing::Values(
        OtherCase{"a lone ESC may begin a sequence", "\x1b", KeySequence::incomplete},
        OtherCase{"ESC and a letter is Alt and the letter", "\x1bx", KeySequence::not_begun},
        OtherCase{"ESC twice", "\x1b\x1b", KeySequence::not_begun},
        OtherCase{"a numbered key the PC lacks", "\x1b[29~", KeySequence::unknown},
        OtherCase{"a bracketed paste's start", "\x1b[200~", KeySequence::unknown},
        OtherCase{"a final the table lacks", "\x1b[Z", KeySequence::unknown},
        OtherCase{"a keypad key in application mode", "\x1bOM", KeySequence::unknown},
        OtherCase{"a control character inside", "\x1b[1\x01", KeySequence::unknown},
        OtherCase{"parameters without end", "\x1b[1;1;1;1;1;1;1;", KeySequence::unknown},
        OtherCase{"parameters so far", "\x1b[1;1;1", KeySequence::incomplete}),
    [](const testing::TestParamInfo<OtherCase>& info) {
        return "Case" + std::to_string(info.index);
    });

}  // namespace
