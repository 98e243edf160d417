// The macro name table and body store: ordered insertion, replacement of a name given again,
// and the two storage limits.

#include "app/macro_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

class MacroTableTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_macros(); }

    static DefineResult define(const std::string& name, const std::string& body) {
        return define_macro(
            reinterpret_cast<const uint8_t*>(name.data()), static_cast<uint8_t>(name.size()),
            reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint8_t>(body.size()));
    }

    static std::vector<std::string> names() {
        std::vector<std::string> out;
        const KeywordTable& table = macro_name_table();
        for (uint8_t i = 0; i < table.count; ++i) {
            out.emplace_back(table.entries[i].text);
        }
        return out;
    }

    static std::string body_of(const std::string& name) {
        const KeywordTable& table = macro_name_table();
        for (uint8_t i = 0; i < table.count; ++i) {
            if (name == table.entries[i].text) {
                const uint8_t* body = macro_body(table.entries[i].value);
                return std::string(reinterpret_cast<const char*>(body + 1), body[0]);
            }
        }
        return "<none>";
    }
};

TEST_F(MacroTableTest, StartsWithTheBuiltInIbmMacro) {
    EXPECT_EQ(names(), std::vector<std::string>{"IBM"});
    EXPECT_EQ(body_of("IBM"),
              "set timer on\rset parity mark\rset local-echo on\rset handshake xon\r"
              "set flow none\r");
    EXPECT_EQ(body_of("IBM").size(), 79u);
    EXPECT_EQ(macro_free_bytes(), 100);
    EXPECT_EQ(macro_count(), 0);
}

TEST_F(MacroTableTest, NamesAreKeptInAsciiOrderWithPrefixesFirst) {
    for (const char* name : {"X", "AB", "IBMX", "A", "I", "B$", "ZZ"}) {
        ASSERT_EQ(define(name, ""), DefineResult::stored) << name;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "AB", "B$", "I", "IBM", "IBMX", "X", "ZZ"}));
}

TEST_F(MacroTableTest, CommasInABodyBecomeCarriageReturns) {
    define("AB", "set baud 1200,connect");
    EXPECT_EQ(body_of("AB"), "set baud 1200\rconnect");
}

TEST_F(MacroTableTest, ANameGivenAgainTakesTheNewestBodyAndStillUsesUpItsNumberAndRoom) {
    define("X", "first");
    define("X", "second");
    EXPECT_EQ(names(), (std::vector<std::string>{"IBM", "X"}));
    EXPECT_EQ(body_of("X"), "second");
    EXPECT_EQ(macro_count(), 2);
    EXPECT_EQ(macro_free_bytes(), 100 - 2 * 5);
}

TEST_F(MacroTableTest, IbmCanBeRedefined) {
    define("IBM", "set timer off");
    EXPECT_EQ(names(), std::vector<std::string>{"IBM"});
    EXPECT_EQ(body_of("IBM"), "set timer off");
}

// Names of one letter fill the name table after 19 macros (each takes 5 of the 100 bytes and
// one must stay free), so the count limit is reached only through entries of 4 bytes: empty
// names, which the table takes though DEFINE never hands it one.
TEST_F(MacroTableTest, OneLetterNamesFillTheNameTableBeforeTheCountLimit) {
    for (int i = 0; i < 19; ++i) {
        ASSERT_EQ(define("M", "x"), DefineResult::stored) << i;
    }
    EXPECT_EQ(define("M", "y"), DefineResult::no_room);
    EXPECT_EQ(body_of("M"), "x");
}

TEST_F(MacroTableTest, TheTwentyFirstMacroIsRefusedWhateverRoomIsLeft) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(define("", "x"), DefineResult::stored) << i;
    }
    EXPECT_EQ(macro_free_bytes(), 20);
    EXPECT_EQ(define("", "y"), DefineResult::too_many);
    EXPECT_EQ(macro_count(), 20);
}

// Each entry takes its name's length plus 4, and one byte must stay free after it.
TEST_F(MacroTableTest, AnEntryMustLeaveOneByteFreeInTheNameTable) {
    ASSERT_EQ(define(std::string(90, 'A'), ""), DefineResult::stored);  // 94 taken, 6 left
    EXPECT_EQ(macro_free_bytes(), 6);
    EXPECT_EQ(define("BC", ""), DefineResult::no_room);  // 6 would leave none
    EXPECT_EQ(define("B", ""), DefineResult::stored);    // 5 leaves one
    EXPECT_EQ(macro_free_bytes(), 1);
    EXPECT_EQ(macro_count(), 2);
}

TEST_F(MacroTableTest, TwentyLongestBodiesFitTheStore) {
    const std::string body(97, 'b');
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(define("", body), DefineResult::stored) << i;
    }
    EXPECT_EQ(body_of(""), body);
}

}  // namespace
}  // namespace tarnel
