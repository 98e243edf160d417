// The framing a line is given on the command line, as each build's user meets it on a
// pseudo-terminal: what a typed key puts on the wire, a shell as a 7-bit host; and the fixed
// name a pty:PATH line is reached by.

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/far_shell.h"
#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr char prompt[] = "Tarnel-MS>";
constexpr char far_prompt[] = "far$ ";
constexpr char connected[] = "C to return to PC]";

const char* const builds[] = {"mstarnel-generic", "mstarnel-rainbow", "mstarnel-hp150"};

// The far end of the program's new pseudo-terminal, raw.
UniqueFd open_far_end(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    termios modes{};
    if (fd.valid() && ::tcgetattr(fd.get(), &modes) == 0) {
        ::cfmakeraw(&modes);
        ::tcsetattr(fd.get(), TCSANOW, &modes);
    }
    return fd;
}

class LineFraming : public ProgramSessions {
  protected:
    // Starts the build on a new pty with the framing, and gives the pty's name.
    std::string start(const std::string& build, const std::string& line) {
        session_ = &start_program(build, {"--com1", line}, new_directory());
        std::optional<std::string> name = session_->console().expect_line("COM1 is ");
        EXPECT_TRUE(name.has_value()) << session_->output();
        EXPECT_TRUE(session_->expect(prompt));
        return name.value_or("");
    }

    PtySession* session_ = nullptr;
};

struct TypedKey {
    const char* build;
    const char* framing;
    uint8_t on_the_wire;  // for a typed "a"
};

// Without a framing the HP-150 and the generic build send a typed key with its eighth bit set
// (parity NONE), and a 7-bit framing takes it off or puts the parity there.
TEST_F(LineFraming, ATypedKeyGoesOutAsTheFramingHasIt) {
    const TypedKey cases[] = {
        {"mstarnel-hp150", "", 0xE1},       {"mstarnel-hp150", ",7N1", 0x61},
        {"mstarnel-hp150", ",7E1", 0xE1},   {"mstarnel-hp150", ",7O1", 0x61},
        {"mstarnel-hp150", ",7S2", 0x61},   {"mstarnel-generic", "", 0xE1},
        {"mstarnel-generic", ",7N1", 0x61}, {"mstarnel-generic", ",7M1", 0xE1},
        {"mstarnel-rainbow", ",7N1", 0x61},
    };
    for (const TypedKey& key : cases) {
        SCOPED_TRACE(std::string(key.build) + " pty" + key.framing);
        const std::string name = start(key.build, std::string("pty") + key.framing);
        PtyStream far_end(open_far_end(name));
        ASSERT_TRUE(far_end.fd() >= 0);
        ASSERT_TRUE(session_->send("connect\r"));
        ASSERT_TRUE(session_->expect(connected));
        ASSERT_TRUE(session_->send("a"));
        ASSERT_TRUE(far_end.expect_bytes(1));
        EXPECT_EQ(printable(far_end.output()), printable(std::string(1, key.on_the_wire)));
        ASSERT_TRUE(
            session_->send("\x1d"
                           "c"));
        ASSERT_TRUE(session_->expect(prompt));
        exit_program(*session_);
    }
}

// The README's recipe: a shell on the pty, as a 7-bit host, with 7N1 and nothing else set.
TEST_F(LineFraming, EachBuildWorksAShellThroughSevenBitFraming) {
    for (const char* build : builds) {
        SCOPED_TRACE(build);
        const std::string name = start(build, "pty,7N1");
        FarShell shell(name, far_prompt);
        ASSERT_TRUE(session_->send("connect\r"));
        ASSERT_TRUE(session_->expect(connected));
        // The Rainbow's firmware drops what comes before CONNECT: a prompt of the shell's may
        // be gone, a new one is asked for.
        ASSERT_TRUE(session_->send("\r"));
        ASSERT_TRUE(session_->expect(far_prompt));
        // The quotes keep the shell's output apart from the echo of the typed line.
        ASSERT_TRUE(session_->send("echo hel''lo\r"));
        EXPECT_TRUE(session_->expect("hello\r\n"));
        EXPECT_TRUE(session_->expect(far_prompt));
        ASSERT_TRUE(
            session_->send("\x1d"
                           "c"));
        ASSERT_TRUE(session_->expect(prompt));
        exit_program(*session_);
    }
}

class PtyLink : public ProgramSessions {
  protected:
    const fs::path link_ = new_directory() / "line";
};

TEST_F(PtyLink, TheLinkNamesTheNewPtyAndGoesAtTheExit) {
    PtySession& session =
        start_program("mstarnel-generic", {"--com1", "pty:" + link_.string()}, new_directory());
    std::optional<std::string> name = session.console().expect_line("COM1 is ");
    ASSERT_TRUE(name.has_value()) << session.output();
    ASSERT_TRUE(session.expect(prompt));
    ASSERT_TRUE(fs::is_symlink(link_));
    EXPECT_EQ(fs::read_symlink(link_).string(), *name);
    PtyStream far_end(open_far_end(link_.string()));
    ASSERT_TRUE(session.send("connect\r"));
    ASSERT_TRUE(session.expect(connected));
    ASSERT_TRUE(far_end.send("through the link"));
    EXPECT_TRUE(session.expect("through the link"));
    ASSERT_TRUE(
        session.send("\x1d"
                     "c"));
    ASSERT_TRUE(session.expect(prompt));
    exit_program(session);
    EXPECT_FALSE(fs::is_symlink(link_));
}

// A link left by a program that was killed is replaced; a signal that ends the program takes
// the link with it; any other file at the name stays, and the line is refused.
TEST_F(PtyLink, AStaleLinkIsReplacedASignalRemovesItAndAFileIsKept) {
    fs::create_symlink("/dev/pts/no-such-pty", link_);
    PtySession& session =
        start_program("mstarnel-generic", {"--com1", "pty:" + link_.string()}, new_directory());
    std::optional<std::string> name = session.console().expect_line("COM1 is ");
    ASSERT_TRUE(name.has_value()) << session.output();
    ASSERT_TRUE(session.expect(prompt));
    EXPECT_EQ(fs::read_symlink(link_).string(), *name);
    // SIGTERM ends the program as EXIT would; SIGQUIT ends it by the signal, and removes it.
    ::kill(session.pid(), SIGQUIT);
    EXPECT_EQ(session.wait_exit(), ExitStatus::killed_by(SIGQUIT));
    EXPECT_FALSE(fs::is_symlink(link_));

    write_file(link_, "not a link");
    PtySession& refused =
        start_program("mstarnel-generic", {"--com1", "pty:" + link_.string()}, new_directory());
    EXPECT_TRUE(refused.expect("File exists"));
    EXPECT_EQ(read_file(link_), "not a link");
}

}  // namespace
}  // namespace tarnel::test
