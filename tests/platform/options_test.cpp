// The PC options and the command tail they leave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/pc.h"
#include "platform/dos/pc_options.h"

namespace {

// Checks how command lines become PC options, line specifications and a command tail. Arguments
// turns a list of words into the argc and argv that a main function gets. The parse() helper hands
// them to dos::parse_pc_options and the last test hands them to dos::run_pc, while LineForms calls
// host::parse_line_spec directly. The pointers in Arguments point into its own strings, so words_
// must not change after the constructor, and the object has to outlive the call that uses
// values().
struct Arguments {
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
        // The program's name takes slot 0, as in a real argv, so the words begin at index 1.
        pointers_.push_back(const_cast<char*>("mstarnel"));
        for (auto& word : words_) {
            pointers_.push_back(word.data());
        }
        // argv[argc] has to be null. count() leaves this entry out: two words give four pointers
        // and a count of 3.
        pointers_.push_back(nullptr);
    }
    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    char** values() { return pointers_.data(); }

    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// The words die with arguments on return, so a pointer into them kept in options would dangle.
bool parse(std::vector<std::string> words, dos::PcOptions& options, std::string& error) {
    Arguments arguments(std::move(words));
    return dos::parse_pc_options(arguments.count(), arguments.values(), options, error);
}

TEST(PcOptions, EverythingAfterTheOptionsIsTheTailJoinedWithSingleBlanks) {
    dos::PcOptions options;
    std::string error;
    // A value may be the next word (--com1 pty) or follow an equals sign (--dos=2.11). The first
    // word that is no option, "set", begins the tail. Blanks inside a word stay, so "baud  1200,"
    // keeps its two; only the joints between words get a single one.
    ASSERT_TRUE(parse({"--com1", "pty", "--dos=2.11", "--drive", "b=/tmp", "--printer", "/tmp/p",
                       "set", "baud  1200,", "connect"},
                      options, error))
        << error;
    EXPECT_EQ(options.config.command_tail, "set baud  1200, connect");
    EXPECT_TRUE(options.line_given[0]);
    EXPECT_FALSE(options.line_given[1]);
    EXPECT_EQ(options.lines[0].kind, host::LineKind::pty);
    EXPECT_EQ(options.config.version.major, 2);
    EXPECT_EQ(options.config.version.minor, 11);
    // Drives count from A at index 0: the lower-case b sets index 1, and A, not given, is the
    // current directory.
    EXPECT_EQ(options.config.drives[0], ".");
    EXPECT_EQ(options.config.drives[1], "/tmp");
    EXPECT_EQ(options.printer, "/tmp/p");
}

TEST(PcOptions, DefaultsAndTheEndOfOptions) {
    dos::PcOptions options;
    std::string error;
    // The "--" ends the options and is dropped itself, so the --com1 after it is plain text of the
    // tail.
    ASSERT_TRUE(parse({"--", "--com1", "x"}, options, error));
    EXPECT_EQ(options.config.command_tail, "--com1 x");
    EXPECT_EQ(options.config.version.major, 3);
    EXPECT_EQ(options.config.version.minor, 30);
    ASSERT_TRUE(parse({"--dos", "1.25"}, options, error));
    EXPECT_EQ(options.config.version.major, 1);
    EXPECT_EQ(options.config.version.minor, 25);
    // A single digit after the point counts as tens: 3.3 is 3.30. The options still hold 25 from
    // the parse before, so the 30 must come from this one.
    ASSERT_TRUE(parse({"--dos", "3.3"}, options, error));
    EXPECT_EQ(options.config.version.minor, 30);
}

// A baud of 0 means that the text gives no speed. The port and the descriptor have no column here
// and are checked apart, after the loop.
struct LineForm {
    const char* text;
    host::LineKind kind;
    const char* path;
    uint32_t baud;
    host::Framing framing;
};

TEST(PcOptions, LineForms) {
    using host::LineKind;
    using host::Parity;
    const host::Framing plain;
    const LineForm forms[] = {
        {"/dev/ttyS0,9600", LineKind::device, "/dev/ttyS0", 9600, plain},
        {"/dev/ttyUSB0,9600,7E1", LineKind::device, "/dev/ttyUSB0", 9600, {7, Parity::even, 1}},
        {"/dev/ttyUSB0,8o2,300", LineKind::device, "/dev/ttyUSB0", 300, {8, Parity::odd, 2}},
        {"pty", LineKind::pty, "", 0, plain},
        {"pty,7N1", LineKind::pty, "", 0, {7, Parity::none, 1}},
        {"pty:/tmp/line,7S1", LineKind::pty, "/tmp/line", 0, {7, Parity::space, 1}},
        {"pty:/tmp/line", LineKind::pty, "/tmp/line", 0, plain},
        {"tcp:localhost:2323", LineKind::tcp, "localhost", 0, plain},
        {"tcp:localhost:2323,7M1", LineKind::tcp, "localhost", 0, {7, Parity::mark, 1}},
        {"fd:7,19200,7e1", LineKind::fd, "", 19200, {7, Parity::even, 1}},
    };
    for (const LineForm& form : forms) {
        // A new spec for each row, so that no value left by an earlier row can satisfy a check.
        host::LineSpec spec;
        ASSERT_TRUE(host::parse_line_spec(form.text, spec)) << form.text;
        EXPECT_EQ(spec.kind, form.kind) << form.text;
        // For tcp the path is the host alone; the port goes to spec.port as text.
        EXPECT_EQ(spec.path, form.path) << form.text;
        EXPECT_EQ(spec.baud, form.baud) << form.text;
        EXPECT_EQ(spec.framing, form.framing) << form.text;
    }
    host::LineSpec spec;
    ASSERT_TRUE(host::parse_line_spec("tcp:localhost:2323", spec));
    EXPECT_EQ(spec.port, "2323");
    ASSERT_TRUE(host::parse_line_spec("fd:7", spec));
    EXPECT_EQ(spec.fd, 7);
    // Speed and framing may each come once, in either order, and no part between or after commas
    // may be empty. A tcp line takes a framing but no speed, and its ports 0 and 99999 are out of
    // range.
    for (const char* bad : {"",
                            "ptyx",
                            "pty:",
                            "COM1",
                            "tcp:host",
                            "tcp::23",
                            "tcp:host:0",
                            "tcp:host:99999",
                            "tcp:host:23,9600",
                            "fd:",
                            "fd:x",
                            "/dev/ttyS0,",
                            "/dev/ttyS0,fast",
                            "/",
                            "/dev/ttyS0,9600,1200",
                            "/dev/ttyS0,7E1,8N1",
                            "/dev/ttyS0,6N1",
                            "/dev/ttyS0,8X1",
                            "/dev/ttyS0,8N3",
                            "/dev/ttyS0,7E1,",
                            "pty,,7E1"}) {
        EXPECT_FALSE(host::parse_line_spec(bad, spec)) << bad;
    }
}

TEST(PcOptions, BadOptionsAreRefused) {
    // A drive needs a letter, an equals sign and a directory that exists. A version needs both
    // parts, with at most two digits after the point.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {"--com1"},
                                                       {"--com2", "serial"},
                                                       {"--drive", "A"},
                                                       {"--drive", "Z=/tmp"},
                                                       {"--drive", "1=/tmp"},
                                                       {"--drive", "B=/no/such/dir"},
                                                       {"--dos", "3"},
                                                       {"--dos", "x.yy"},
                                                       {"--dos", "0.99"},
                                                       {"--dos", "3.300"},
                                                       {"--printer="},
                                                       {"--help=yes"}};
    for (const auto& words : bad) {
        dos::PcOptions options;
        std::string error;
        EXPECT_FALSE(parse(words, options, error)) << words[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunPc, AnUnknownOptionGivesOneUsageLineAndStatus2) {
    Arguments arguments({"--frobnicate", "exit"});
    bool ran = false;
    // The lambda reaches ran through this static pointer without a capture, which keeps it
    // convertible to a plain function pointer.
    static bool* ran_flag = &ran;
    ::testing::internal::CaptureStderr();
    int status = dos::run_pc(arguments.count(), arguments.values(), [] { *ran_flag = true; });
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(ran);
    // The first line end is also the last character, so there is exactly one line. An empty
    // message would pass here, with npos on both sides; the searches below rule that out.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_NE(message.find("unknown option --frobnicate"), std::string::npos);
    EXPECT_NE(message.find("usage: mstarnel [--com1 LINE]"), std::string::npos);
}

}  // namespace
