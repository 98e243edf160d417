// SET KEY as a build with key names meets it: this test program brings its own key name
// table (and machine name), which take the place of the generic build's at link time.

#include <string>

#include "core/system_layer.h"
#include "terminal/key_definitions.h"
#include "tests/terminal/terminal_fixture.h"

namespace tarnel {

namespace {
constexpr KeywordEntry test_key_names[] = {{"F4", 0x105}, {"F5", 0x165}, {"SCAN", scan_key_value}};
constexpr KeywordTable test_key_table = {test_key_names, 3};
}  // namespace

const char* const machine_name = "Test machine$";
const KeywordTable& key_name_table = test_key_table;

}  // namespace tarnel

namespace {

using tarnel::key_store;

class NamedKeys : public TerminalTest {};

TEST_F(NamedKeys, NamedKeyAsksForItsDefinition) {
    const std::string screen = run("set key f4\rabc\\015\r");
    EXPECT_NE(screen.find("set key f4\r\r\nDefinition string: abc\\015\r"), std::string::npos)
        << screen;
    ASSERT_EQ(key_store.key_count, 1);
    EXPECT_EQ(key_store.key_codes[0], 0x105);
    EXPECT_EQ(definition_of(0), "abc\r");
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
}

TEST_F(NamedKeys, ScanTakesADecimalCode) {
    run("set key scan 300\rxyz\r");
    ASSERT_EQ(key_store.key_count, 1);
    EXPECT_EQ(key_store.key_codes[0], 300);
    EXPECT_EQ(definition_of(0), "xyz");
}

struct Refusal {
    const char* line;
    const char* message;
};

class ScanRefusal : public NamedKeys, public testing::WithParamInterface<Refusal> {};

TEST_P(ScanRefusal, EndsTheCommandWithItsMessage) {
    const std::string screen = run(GetParam().line);
    EXPECT_NE(screen.find(GetParam().message), std::string::npos) << screen;
    EXPECT_EQ(count_of(screen, "Definition string: "), 0);
    EXPECT_EQ(count_of(screen, "?Not confirmed"), 0);
    EXPECT_EQ(key_store.key_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScanRefusal,
                         testing::Values(Refusal{"set key scan 3x\r", "\r\n?Input must be numeric"},
                                         Refusal{"set key scan\r", "\r\n?Null input not allowed"},
                                         Refusal{"set key scan    \r",
                                                 "\r\n?Null input not allowed"}));

// SET reports success whatever its keyword's handler made of the line: only the missing
// question shows the refusal.
TEST_F(NamedKeys, NamedKeyTakesNothingMore) {
    const std::string screen = run("set key f4 now\r");
    EXPECT_EQ(count_of(screen, "Definition string: "), 0);
    EXPECT_EQ(key_store.key_count, 0);
}

TEST_F(NamedKeys, DefinitionHelp) {
    const std::string screen = run("set key f5\r?x\r");
    EXPECT_NE(screen.find("Definition string: ? Redefinition string for key \r\n"
                          "Definition string: x"),
              std::string::npos)
        << screen;
    EXPECT_EQ(definition_of(0), "x");
}

// Blanks are part of the definition; an empty line asks again, as an empty command line
// brings the prompt again.
TEST_F(NamedKeys, BlanksAreKeptAndAnEmptyLineAsksAgain) {
    const std::string screen = run("set key f5\r\r a b \r");
    EXPECT_EQ(count_of(screen, "Definition string: "), 2);
    EXPECT_EQ(definition_of(0), " a b ");
}

TEST_F(NamedKeys, SecondDefinitionReplacesTheFirst) {
    run("set key f4\rone\rset key f4\rtwo\r");
    ASSERT_EQ(key_store.key_count, 1);
    EXPECT_EQ(definition_of(0), "two");
}

}  // namespace
