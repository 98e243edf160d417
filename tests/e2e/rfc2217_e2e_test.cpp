// An rfc2217: line against a real serial device server: ser2net, started by the test with a
// configuration of its own on a loopback port, in front of one end of a socat pty pair whose
// other end is the far side (a second program, or the test). And the break, against a server
// of the test's own that shows what it gets.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "tests/support/helper_process.h"
#include "tests/support/program_sessions.h"

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

// The leading line end ties a match to a prompt at the start of a line.
constexpr char prompt[] = "\r\nTarnel-MS>";
constexpr char connected[] = "C to return to PC]";
constexpr std::chrono::seconds transfer_limit{120};

// A loopback port nobody listens on now.
int free_port() {
    // The address keeps port 0, so bind lets the kernel choose a free port and getsockname reads
    // the choice back. The probe closes on return, which releases the number for the server that
    // is to listen on it.
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // No port is ever negative, so SetUp can tell a failure by checking for a number above 0.
        return -1;
    }
    return ntohs(address.sin_port);
}

// A completed connect proves that something listens. Each call makes a new socket, so it can be
// polled, and the connection it makes is dropped on return.
bool accepts_connections(int port) {
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return ::connect(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Asks stty for the speed held by the terminal device. A failure gives an empty string, which
// equals no expected speed, so a polling caller simply tries again.
std::string stty_speed(const fs::path& device) {
    std::string command = "stty -F " + device.string() + " speed 2>/dev/null";
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        return {};
    }
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, out) != nullptr;
    ::pclose(out);
    std::string speed = read ? text : "";
    // fgets keeps the line end, so "2400\n" is cut to "2400". Without a line end, find gives npos
    // and the whole text stays.
    return speed.substr(0, speed.find('\n'));
}

// Every byte value, runs of 0FFh of many lengths (some with IAC commands' codes after them),
// and random bytes.
std::string every_byte_file() {
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        bytes += static_cast<char>(c);
    }
    // The 16 runs are 1, 14, 27 and so on up to 196 bytes long. Steps of 13 reach every remainder
    // of 16 once, so each code from 240 to 255 follows one run: 241 after the run of 1, 254 after
    // the run of 14. After the run of 79 the code is itself 0FFh, making 80 in a row.
    for (int run = 1; run <= 200; run += 13) {
        bytes += std::string(static_cast<size_t>(run), '\xFF');
        bytes += static_cast<char>(240 + run % 16);
    }
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(2217);
    for (int i = 0; i < 3000; ++i) {
        bytes += static_cast<char>(random() % 4 == 0 ? 0xFF : random() & 0xFF);
    }
    return bytes;
}

// Builds the line from the far side inwards: the pty pair, then ser2net on one end of it, then a
// wait until the server answers. Tests reach the server through line() and the other end through
// far_side_ or far_end().
class DeviceServer : public ProgramSessions {
  protected:
    void SetUp() override {
        const std::string ser2net = find_program("ser2net");
        const std::string socat = find_program("socat");
        if (ser2net.empty() || socat.empty()) {
            GTEST_SKIP() << "ser2net and socat are needed: apt-get install ser2net socat";
        }
        // Both ends are raw and without echo, so the pair passes bytes on unchanged and returns
        // none to their sender. The links give the two ptys names known beforehand.
        pair_ = std::make_unique<HelperProcess>(
            std::vector<std::string>{socat, "pty,raw,echo=0,link=" + server_side_.string(),
                                     "pty,raw,echo=0,link=" + far_side_.string()},
            directory_ / "socat.out");
        // socat makes the links some time after it starts, and both must be there before anything
        // opens them.
        ASSERT_TRUE(eventually([&] { return fs::exists(server_side_) && fs::exists(far_side_); }));
        port_ = free_port();
        ASSERT_GT(port_, 0);
        const fs::path configuration = directory_ / "ser2net.yaml";
        // The line stands at 9600n81 until a client asks for something else. With kickolduser a
        // new connection takes the line from an older one, so the connection left by the probe
        // below cannot keep the program out.
        write_file(configuration,
                   "connection: &line\n"
                   "  accepter: telnet(rfc2217),tcp,127.0.0.1," +
                       std::to_string(port_) +
                       "\n"
                       "  connector: serialdev," +
                       server_side_.string() +
                       ",9600n81,local\n"
                       "  options:\n"
                       "    kickolduser: true\n");
        // With -n the server stays in the foreground, so the process held here is the one that
        // serves, and it ends with the fixture.
        server_ = std::make_unique<HelperProcess>(
            std::vector<std::string>{ser2net, "-n", "-u", "-c", configuration.string(), "-P",
                                     (directory_ / "ser2net.pid").string()},
            directory_ / "ser2net.out");
        ASSERT_TRUE(eventually([&] { return accepts_connections(port_); }))
            << read_file(directory_ / "ser2net.out").value_or("");
    }

    std::string line(const std::string& settings = "") const {
        return "rfc2217:127.0.0.1:" + std::to_string(port_) + settings;
    }

    PtySession& start_on_server(const std::string& build, const std::string& settings,
                                const fs::path& directory) {
        PtySession& session = start_program(build, {"--com1", line(settings)}, directory);
        // An ASSERT would not compile here, as it returns no value from a function that must
        // return the session. After a failure the test goes on with the session.
        EXPECT_TRUE(session.expect(prompt));
        return session;
    }

    // The far side's end of the pair, raw.
    PtyStream far_end() const {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal. A failed open
        // shows as a negative descriptor, which the caller checks.
        UniqueFd fd(::open(far_side_.c_str(), O_RDWR | O_NOCTTY));
        return PtyStream(std::move(fd));
    }

    // Declared before the paths, which are built from it, and before the helper processes, which
    // are therefore destroyed while it still exists.
    const fs::path directory_ = new_directory();
    const fs::path server_side_ = directory_ / "server-side";
    const fs::path far_side_ = directory_ / "far-side";

  private:
    // The pair goes last: the server has the line open.
    std::unique_ptr<HelperProcess> pair_;
    std::unique_ptr<HelperProcess> server_;
    int port_ = -1;
};

// SEND over the server, then back. (The packets carry 0FFh as a control-prefixed character:
// the 0FFh on the wire itself is the CONNECT test's.)
TEST_F(DeviceServer, AFileOfEveryByteValueArrivesIdenticalBothWays) {
    // Separate directories keep the received ALL.BIN apart from the one sent, so the comparison
    // reads a file that really crossed the line.
    const fs::path near_directory = new_directory();
    const fs::path far_directory = new_directory();
    const std::string contents = every_byte_file();
    write_file(near_directory / "ALL.BIN", contents);
    PtySession& near = start_on_server("mstarnel-generic", ",115200", near_directory);
    PtySession& far =
        start_program("mstarnel-generic", {"--com1", far_side_.string()}, far_directory);
    ASSERT_TRUE(far.expect(prompt));

    // The receiver is started first, so it is told to wait for packets before the sender begins.
    ASSERT_TRUE(far.send("receive\r"));
    ASSERT_TRUE(near.send("send all.bin\r"));
    // The file is read only after both programs are back at their prompts, when the transfer is
    // over on both sides.
    ASSERT_TRUE(both_show(near, far, prompt, transfer_limit)) << near.output() << far.output();
    // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of a failure message.
    EXPECT_TRUE(read_file(far_directory / "ALL.BIN") == contents) << "near to far";

    write_file(far_directory / "BACK.BIN", contents);
    ASSERT_TRUE(near.send("receive\r"));
    ASSERT_TRUE(far.send("send back.bin\r"));
    ASSERT_TRUE(both_show(near, far, prompt, transfer_limit)) << near.output() << far.output();
    EXPECT_TRUE(read_file(near_directory / "BACK.BIN") == contents) << "far to near";
    exit_program(near);
    exit_program(far);
}

TEST_F(DeviceServer, BytesFfInConnectBothWaysAndExactlyInTheSessionLog) {
    const fs::path near_directory = new_directory();
    PtySession& near = start_on_server("mstarnel-generic", "", near_directory);
    PtyStream far = far_end();
    ASSERT_TRUE(far.fd() >= 0);
    // The log is opened before CONNECT, so it holds the session from its first byte.
    ASSERT_TRUE(ProgramSessions::command(near, "log session.log"));
    ASSERT_TRUE(near.send("connect\r"));
    ASSERT_TRUE(near.expect(connected));
    // The literal is broken after "\xFF" because a hex escape takes in every hex digit that
    // follows: "\xFFb" would be one escape. The 12 counts the bytes from a to d, and 40 more 0FFh
    // follow.
    const std::string sent = std::string(
                                 "a\xFF"
                                 "b\xFF\xFF\xFF"
                                 "c\xFF\xFA\xFF\xF0"
                                 "d",
                                 12) +
                             std::string(40, '\xFF') + "\r\nthe end\r\n";
    ASSERT_TRUE(far.send(sent));
    // These are the last words sent, so once they show, all the 0FFh bytes before them have come
    // through.
    ASSERT_TRUE(near.expect("the end"));
    // The generic build sends typed keys with the eighth bit set: a DEL is 0FFh, doubled to the
    // server.
    ASSERT_TRUE(near.send("\x7F\x7Fz"));
    ASSERT_TRUE(far.expect_bytes(3));
    // Typed 7Fh becomes 0FFh and z (7Ah) becomes 0FAh. If the server passed the doubling on, the
    // third byte would be 0FFh instead.
    EXPECT_EQ(printable(far.output()), printable("\xFF\xFF\xFA"));
    ASSERT_TRUE(
        near.send("\x1d"
                  "c"));
    ASSERT_TRUE(near.expect(prompt));
    // The log must be closed before it is read, or its end could be missing.
    ASSERT_TRUE(ProgramSessions::command(near, "close"));
    // CLOSE ends the log with a Control-Z.
    EXPECT_EQ(printable(read_file(near_directory / "SESSION.LOG").value_or("")),
              printable(sent + "\x1A"));
    exit_program(near);
}

// The speed given reaches the server's device at the start; the Rainbow's SET BAUD later.
TEST_F(DeviceServer, TheSpeedSetArrivesOnTheDevice) {
    PtySession& generic = start_on_server("mstarnel-generic", ",2400,7E1", new_directory());
    // Polled, because the prompt does not show that the server has already set its device.
    EXPECT_TRUE(eventually([&] { return stty_speed(server_side_) == "2400"; }))
        << stty_speed(server_side_);
    // Ends the first connection before the second program asks for the same device.
    exit_program(generic);

    PtySession& rainbow = start_on_server("mstarnel-rainbow", ",1200", new_directory());
    // 1200 differs from the speed left by the first program, so the old value cannot pass for the
    // new one.
    EXPECT_TRUE(eventually([&] { return stty_speed(server_side_) == "1200"; }))
        << stty_speed(server_side_);
    ASSERT_TRUE(ProgramSessions::command(rainbow, "set baud 4800"));
    EXPECT_TRUE(eventually([&] { return stty_speed(server_side_) == "4800"; }))
        << stty_speed(server_side_);
    exit_program(rainbow);
}

// A server of the test's own: it takes the COM-port option and keeps what it gets.
class BreakServer : public ProgramSessions {
  protected:
    void SetUp() override {
        listener_.reset(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address),
                  0);
        // Listening starts before any program does, so the kernel queues a connection made before
        // accept_client is called.
        ASSERT_EQ(::listen(listener_.get(), 1), 0);
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }

    // Takes the program's connection and the option.
    std::unique_ptr<PtyStream> accept_client() {
        // accept alone would block for ever if the program never connected; poll puts a limit on
        // the wait. Both a timeout (0) and an error (-1) give a null pointer.
        pollfd waiting = {listener_.get(), POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(default_timeout.count())) != 1) {
            return nullptr;
        }
        auto client =
            std::make_unique<PtyStream>(UniqueFd(::accept(listener_.get(), nullptr, nullptr)));
        // These bytes are the telnet command IAC DO for option 2Ch (44), the COM-port option of
        // RFC 2217.
        if (!client->send("\xFF\xFD\x2C")) {
            return nullptr;
        }
        return client;
    }

    UniqueFd listener_;
    int port_ = -1;
};

TEST_F(BreakServer, TheBreakEscapeSendsBreakOnAndOff) {
    // Two telnet subnegotiations of option 2Ch, each between IAC SB (FF FA) and IAC SE (FF F0).
    // Command 5 sets a control: value 5 turns the break on and value 6 turns it off.
    const std::string break_on_off = "\xFF\xFA\x2C\x05\x05\xFF\xF0\xFF\xFA\x2C\x05\x06\xFF\xF0";
    for (const char* build : {"mstarnel-hp150", "mstarnel-rainbow"}) {
        SCOPED_TRACE(build);
        PtySession& session = start_program(
            build, {"--com1", "rfc2217:127.0.0.1:" + std::to_string(port_)}, new_directory());
        // Each build gets a connection of its own from the same listener; the earlier client is
        // closed at the end of its pass.
        std::unique_ptr<PtyStream> client = accept_client();
        ASSERT_TRUE(client);
        ASSERT_TRUE(session.expect(prompt));
        ASSERT_TRUE(session.send("connect\r"));
        ASSERT_TRUE(session.expect(connected));
        ASSERT_TRUE(
            session.send("\x1d"
                         "b"));
        // Searched for as one string, so break off must follow break on with nothing between,
        // while option bytes sent earlier are passed over.
        EXPECT_TRUE(client->expect(break_on_off)) << printable(client->output());
        ASSERT_TRUE(
            session.send("\x1d"
                         "c"));
        ASSERT_TRUE(session.expect(prompt));
        exit_program(session);
    }
}

}  // namespace
}  // namespace tarnel::test
