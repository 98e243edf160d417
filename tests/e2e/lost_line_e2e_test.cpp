// Lines as a user meets them when they fail: a --com1 line that cannot be opened keeps the
// program from starting; a line whose far end goes away (a pseudo-terminal hung up, a TCP
// connection closed) ends CONNECT's traffic, a transfer and server mode at once with the timer
// off; a device link that comes back (socat) and a TCP listener that comes back are taken up
// again without restarting the program.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/helper_process.h"
#include "tests/support/program_sessions.h"
#include "tests/support/pty_session_line.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr char prompt[] = "Tarnel-MS>";
constexpr char leave[] =
    "\x1d"
    "c";

// A TCP listener on the loopback interface, at a port of its own or one given.
class Listener {
  public:
    explicit Listener(uint16_t port = 0) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        int on = 1;
        ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_.get(), 4) != 0) {
            fd_.reset();
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }

    bool valid() const { return fd_.valid(); }
    uint16_t port() const { return port_; }
    std::string line() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

    // The connection the program makes, as the far end of its line.
    std::optional<PtyStream> accept(milliseconds timeout = default_timeout) {
        pollfd waiting = {fd_.get(), POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) {
            return std::nullopt;
        }
        int connection = ::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return std::nullopt;
        }
        return PtyStream(UniqueFd(connection));
    }

  private:
    UniqueFd fd_;
    uint16_t port_ = 0;
};

// socat between two new pseudo-terminals, linked at DIR/line (for the program) and DIR/far
// (the far end); ending it hangs both up and removes the links.
class SocatPair {
  public:
    explicit SocatPair(const fs::path& directory)
        : line_(directory / "line"), far_(directory / "far") {}
    ~SocatPair() { stop(); }

    const fs::path& line() const { return line_; }

    ::testing::AssertionResult start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string a = "pty,raw,echo=0,link=" + line_.string();
            const std::string b = "pty,raw,echo=0,link=" + far_.string();
            ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // socat tells nobody when its links are made: they are looked for.
        if (!eventually([&] { return fs::exists(line_) && fs::exists(far_); })) {
            return ::testing::AssertionFailure() << "socat made no links";
        }
        return ::testing::AssertionSuccess();
    }

    // The far end, opened on its link.
    std::optional<PtyStream> far_end() const {
        UniqueFd fd(::open(far_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) {
            return std::nullopt;
        }
        return PtyStream(std::move(fd));
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    fs::path line_;
    fs::path far_;
    pid_t pid_ = -1;
};

// ---- A line that cannot be opened ----

struct OpeningCase {
    const char* name;
    std::vector<std::string> options;  // "{dir}" stands for a directory of the test's own
    std::string told;                  // the start of the one line on stderr
};

class OpeningFailure : public GenericSession {
  protected:
    std::string filled(std::string text) const {
        const size_t at = text.find("{dir}");
        return at == std::string::npos ? text : text.replace(at, 5, directory_.string());
    }

    void expect_refused(std::vector<std::string> options, const std::string& told) {
        PtySession& session = start(options);
        EXPECT_EQ(session.wait_exit(), ExitStatus::exited_with(2)) << session.output();
        EXPECT_NE(session.output().find(told), std::string::npos) << session.output();
        EXPECT_EQ(session.output().find("Tarnel-MS"), std::string::npos)
            << "the banner comes only when the lines are open: " << session.output();
    }
};

TEST_F(OpeningFailure, EndsTheProgramBeforeItsBannerWithStatus2) {
    const uint16_t closed_port = Listener().port();  // nobody listens there once it is gone
    const OpeningCase cases[] = {
        {"no such device",
         {"--com1", "{dir}/ttyUSB9"},
         "COM1: cannot open {dir}/ttyUSB9: No such file or directory"},
        {"refused TCP address",
         {"--com1", "tcp:127.0.0.1:" + std::to_string(closed_port)},
         "COM1: cannot open 127.0.0.1:" + std::to_string(closed_port) + ": Connection refused"},
        {"unknown TCP host",
         {"--com1", "tcp:no-such-host.invalid:23"},
         "COM1: cannot open no-such-host.invalid:23: "},
        {"bad descriptor", {"--com2", "fd:250"}, "COM2: cannot open descriptor 250: Bad file"},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options;
        for (const std::string& option : c.options) {
            options.push_back(filled(option));
        }
        expect_refused(options, filled(c.told));
    }
}

TEST_F(OpeningFailure, AnUnsupportedSpeedIsToldTheSameWay) {
    PtyLine line = open_pty_line();
    expect_refused({"--com1", line.slave_path + ",12345"},
                   "COM1: cannot open " + line.slave_path + ": unsupported speed 12345");
}

// Another serial program holds the device with the lock such programs take.
TEST_F(OpeningFailure, ADeviceThatIsBusyIsToldTheSameWay) {
    PtyLine line = open_pty_line();
    UniqueFd holder(::open(line.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(holder.valid());
    ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
    expect_refused({"--com1", line.slave_path},
                   "COM1: cannot open " + line.slave_path + ": Device or resource busy");
}

// ---- A line lost while the program uses it ----

enum class Loss { pty_hang_up, tcp_close };

// The far end of the program's line, which the test can take away.
class FarEnd {
  public:
    // The program's --com1 value.
    static std::optional<FarEnd> make(Loss loss) {
        FarEnd end;
        if (loss == Loss::pty_hang_up) {
            end.pty_.emplace(open_pty_line());
            end.line_ = end.pty_->slave_path;
        } else {
            end.listener_.emplace();
            if (!end.listener_->valid()) {
                return std::nullopt;
            }
            end.line_ = end.listener_->line();
        }
        return end;
    }

    const std::string& line() const { return line_; }

    // After the program has opened its line: what it sends.
    PtyStream* stream() {
        if (pty_) {
            return &pty_->far_end;
        }
        if (!accepted_) {
            accepted_ = listener_->accept();
        }
        return accepted_ ? &*accepted_ : nullptr;
    }

    // The far end goes, and nothing answers there any more.
    void go_away() {
        pty_.reset();
        accepted_.reset();
        listener_.reset();
    }

  private:
    std::string line_;
    std::optional<PtyLine> pty_;
    std::optional<Listener> listener_;
    std::optional<PtyStream> accepted_;
};

struct LostCase {
    const char* name;
    Loss loss;
    std::string command;
    std::string begun;  // shown once the command waits on the line
    std::string ends;   // shown when the line is lost
};

class LostLine : public GenericSession {};

// Each use of the line waits on a silent far end with the timer off; the far end goes; the
// use ends at once with the loss told, and the prompt comes back.
TEST_F(LostLine, EndsEveryWaitOnTheLine) {
    write_file("DATA.TXT", "what would have been sent\r\n");
    const std::string connecting = "[Connecting to host, type Control-] C to return to PC]";
    const std::vector<LostCase> cases = {
        {"CONNECT, pty", Loss::pty_hang_up, "connect", connecting, "[COM1 line lost]"},
        {"CONNECT, TCP", Loss::tcp_close, "connect", connecting, "[COM1 line lost]"},
        {"RECEIVE, pty", Loss::pty_hang_up, "receive", "In progress", "COM1 line lost"},
        {"RECEIVE, TCP", Loss::tcp_close, "receive", "In progress", "COM1 line lost"},
        {"SEND, pty", Loss::pty_hang_up, "send data.txt", "In progress", "COM1 line lost"},
        {"SEND, TCP", Loss::tcp_close, "send data.txt", "In progress", "COM1 line lost"},
        {"SERVER, pty", Loss::pty_hang_up, "server", "Entering server mode",
         "?Failed: COM1 line lost"},
        {"SERVER, TCP", Loss::tcp_close, "server", "Entering server mode",
         "?Failed: COM1 line lost"},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FarEnd> far = FarEnd::make(c.loss);
        ASSERT_TRUE(far.has_value());
        PtySession& session = start({"--com1", far->line()});
        ASSERT_TRUE(session.expect(prompt));
        ASSERT_TRUE(far->stream() != nullptr);
        ASSERT_TRUE(session.send(c.command + "\r"));
        ASSERT_TRUE(session.expect(c.begun));
        far->go_away();
        EXPECT_TRUE(session.expect(c.ends)) << session.output();
        if (c.command == "connect") {
            ASSERT_TRUE(session.send("typed while lost"));
            ASSERT_TRUE(session.send(leave));
        } else if (c.command != "server") {
            EXPECT_TRUE(session.expect("Failed")) << session.output();
        }
        EXPECT_TRUE(session.expect(prompt)) << session.output();
        exit_after_any_outcome(session);  // a failed transfer leaves status 1
    }
}

// The Rainbow learns of the loss from its 7201's carrier, the HP-150 from its COM driver's
// control channel: each build's CONNECT tells it, and each build's RECEIVE fails.
TEST_F(LostLine, EachBuildTellsItInConnectAndFailsATransfer) {
    for (const char* build : {"mstarnel-rainbow", "mstarnel-hp150"}) {
        for (const char* command : {"connect", "receive"}) {
            SCOPED_TRACE(std::string(build) + " " + command);
            std::optional<FarEnd> far = FarEnd::make(Loss::pty_hang_up);
            ASSERT_TRUE(far.has_value());
            PtySession& session = start_program(build, {"--com1", far->line()}, directory_);
            ASSERT_TRUE(session.expect(prompt));
            ASSERT_TRUE(session.send(std::string(command) + "\r"));
            ASSERT_TRUE(
                session.expect(command == std::string("connect") ? "Connecting" : "In progress"));
            far->go_away();
            if (command == std::string("connect")) {
                EXPECT_TRUE(session.expect("[COM1 line lost]")) << session.output();
                ASSERT_TRUE(session.send(leave));
            } else {
                EXPECT_TRUE(session.expect("COM1 line lost")) << session.output();
                EXPECT_TRUE(session.expect("Failed")) << session.output();
            }
            EXPECT_TRUE(session.expect(prompt)) << session.output();
            exit_after_any_outcome(session);
        }
    }
}

// ---- A line that comes back ----

// socat's links go with it and come again when it starts again: the program, waiting in
// CONNECT, opens the line again by itself; keys typed meanwhile went nowhere.
TEST_F(LostLine, ADeviceLinkThatComesBackIsOpenedAgainInConnect) {
    if (find_program("socat").empty()) {
        GTEST_SKIP() << "socat is not installed";
    }
    SocatPair pair(new_directory());
    ASSERT_TRUE(pair.start());
    PtySession& session = start({"--com1", pair.line().string()});
    ASSERT_TRUE(session.expect(prompt));
    ASSERT_TRUE(command(session, "set parity space"));  // typed keys go out as 7-bit ASCII
    ASSERT_TRUE(session.send("connect\r"));
    std::optional<PtyStream> far = pair.far_end();
    ASSERT_TRUE(far.has_value());
    ASSERT_TRUE(far->send("first"));
    ASSERT_TRUE(session.expect("first"));
    pair.stop();
    far.reset();
    ASSERT_TRUE(session.expect("[COM1 line lost]"));
    ASSERT_TRUE(session.send("dropped"));
    ASSERT_TRUE(pair.start());
    far = pair.far_end();
    ASSERT_TRUE(far.has_value());
    ASSERT_TRUE(session.expect("[COM1 line back]"));
    ASSERT_TRUE(far->send("second"));
    EXPECT_TRUE(session.expect("second"));
    ASSERT_TRUE(session.send("k"));
    ASSERT_TRUE(far->expect("k"));
    EXPECT_EQ(far->output(), "k") << "keys typed while the line was lost are dropped";
    ASSERT_TRUE(session.send(leave));
    ASSERT_TRUE(session.expect(prompt));
    exit_program(session);
}

// The listener goes and comes back at the same port: the next use of the port connects again.
TEST_F(LostLine, ATcpListenerThatComesBackIsConnectedAgainAtTheNextUse) {
    std::optional<Listener> listener(std::in_place);
    ASSERT_TRUE(listener->valid());
    const uint16_t port = listener->port();
    PtySession& session = start({"--com1", listener->line()});
    ASSERT_TRUE(session.expect(prompt));
    ASSERT_TRUE(session.send("connect\r"));
    std::optional<PtyStream> far = listener->accept();
    ASSERT_TRUE(far.has_value());
    ASSERT_TRUE(far->send("first"));
    ASSERT_TRUE(session.expect("first"));
    far.reset();
    listener.reset();
    ASSERT_TRUE(session.expect("[COM1 line lost]"));
    ASSERT_TRUE(session.send(leave));
    ASSERT_TRUE(session.expect(prompt));
    listener.emplace(port);
    ASSERT_TRUE(listener->valid());
    ASSERT_TRUE(session.send("connect\r"));
    far = listener->accept();
    ASSERT_TRUE(far.has_value()) << "no new connection: " << session.output();
    ASSERT_TRUE(far->send("second"));
    EXPECT_TRUE(session.expect("second"));
    ASSERT_TRUE(session.send(leave));
    ASSERT_TRUE(session.expect(prompt));
    exit_program(session);
}

}  // namespace
}  // namespace tarnel::test
