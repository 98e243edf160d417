/*
 * Tests parse_relay_options directly, without starting a relay. The cases cover the defaults, one
 * command line that sets all the options, a table of refused command lines, and the help request.
 * They rest on the contract that an empty result comes with a message in `error`, except for help,
 * where the message is empty.
 */
#include "tests/tools/fault_relay/relay_options.h"

#include <gtest/gtest.h>

namespace tarnel::tools {
namespace {

TEST(RelayOptions, DefaultsAreTwoPtysWithoutFaults) {
    std::string error;
    std::optional<RelayOptions> options = parse_relay_options({}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->a, "pty");
    EXPECT_EQ(options->b, "pty");
    // The delay rate is left out of the sum: by the usage text it defaults to all characters, and
    // with a delay of zero it holds nothing up.
    EXPECT_EQ(options->rates.corrupt + options->rates.drop + options->rates.dup, 0);
    EXPECT_EQ(options->timing.delay.count() + options->timing.character_time.count(), 0);
}

TEST(RelayOptions, EveryOptionIsRead) {
    std::string error;
    std::optional<RelayOptions> options = parse_relay_options(
        {"--a", "/dev/pts/7", "--b", "fd:3", "--corrupt", "0.005", "--drop", "0.002", "--dup",
         "0.001", "--delay", "0.5", "--delay-ms", "30", "--baud", "9600", "--seed", "42"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->a, "/dev/pts/7");
    EXPECT_EQ(options->b, "fd:3");
    EXPECT_DOUBLE_EQ(options->rates.corrupt, 0.005);
    EXPECT_DOUBLE_EQ(options->rates.drop, 0.002);
    EXPECT_DOUBLE_EQ(options->rates.dup, 0.001);
    EXPECT_DOUBLE_EQ(options->rates.delay, 0.5);
    EXPECT_EQ(options->timing.delay, std::chrono::milliseconds(30));
    // The expected value comes from the same function the parser calls, so this checks that 9600
    // got there, not the arithmetic.
    EXPECT_EQ(options->timing.character_time, character_time_at(9600));
    EXPECT_EQ(options->seed, 42u);
}

class BadRelayOptions : public ::testing::TestWithParam<std::vector<std::string>> {};

// The text of the message is left open; a refusal without any would look like a request for help.
TEST_P(BadRelayOptions, AreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(parse_relay_options(GetParam(), error));
    EXPECT_FALSE(error.empty());
}

// The rows fail at different steps: a missing value, rates outside 0 to 1 or not numeric, a zero
// baud rate, trailing characters, a sign, a bad descriptor, an empty endpoint and an unknown name.
INSTANTIATE_TEST_SUITE_P(RelayOptions, BadRelayOptions,
                         ::testing::Values(std::vector<std::string>{"--corrupt"},
                                           std::vector<std::string>{"--corrupt", "1.5"},
                                           std::vector<std::string>{"--drop", "-0.1"},
                                           std::vector<std::string>{"--dup", "often"},
                                           std::vector<std::string>{"--baud", "0"},
                                           std::vector<std::string>{"--delay-ms", "10x"},
                                           std::vector<std::string>{"--seed", "-1"},
                                           std::vector<std::string>{"--a", "fd:x"},
                                           std::vector<std::string>{"--b", ""},
                                           std::vector<std::string>{"--speed", "9600"}));

TEST(RelayOptions, HelpStopsWithoutAnError) {
    // Starts non-empty so that the test fails if the parser merely leaves the text alone.
    std::string error = "not cleared";
    EXPECT_FALSE(parse_relay_options({"--help"}, error));
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace tarnel::tools
