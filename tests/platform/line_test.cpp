// The POSIX lines: a pseudo-terminal, an inherited descriptor, a TCP connection, a device;
// and the write loop under partial writes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/host/line_open.h"
#include "platform/host/write_all.h"

namespace {

// Reads from a line until count bytes came, waiting on its descriptor between reads.
std::string read_line_bytes(host::FdLine& line, size_t count) {
    std::string got;
    uint8_t buffer[256];
    while (got.size() < count) {
        size_t n = line.read(buffer, sizeof buffer);
        if (n == 0) {
            struct pollfd waiting = {line.fd(), POLLIN, 0};
            if (::poll(&waiting, 1, 5000) <= 0) {
                break;
            }
            continue;
        }
        got.append(reinterpret_cast<char*>(buffer), n);
    }
    return got;
}

std::string read_fd_bytes(int fd, size_t count) {
    std::string got;
    char buffer[4096];
    while (got.size() < count) {
        struct pollfd waiting = {fd, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0) {
            break;
        }
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::unique_ptr<host::FdLine> open(const std::string& text, std::string* told = nullptr) {
    host::LineSpec spec;
    EXPECT_TRUE(host::parse_line_spec(text, spec)) << text;
    std::string error;
    ::testing::internal::CaptureStderr();
    auto line = host::open_line(spec, "COM1", error);
    std::string stderr_text = ::testing::internal::GetCapturedStderr();
    if (told != nullptr) {
        *told = stderr_text;
    }
    EXPECT_TRUE(line) << text << ": " << error;
    return line;
}

TEST(Lines, APtyTellsItsNameAndCarriesBytesBothWaysUnchanged) {
    std::string told;
    auto line = open("pty", &told);
    ASSERT_TRUE(line);
    ASSERT_EQ(told.rfind("COM1 is /dev/pts/", 0), 0u) << told;
    ASSERT_EQ(told.back(), '\n');
    std::string name = told.substr(8, told.size() - 9);
    int far_end = ::open(name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(far_end, 0);
    const std::string all_bytes = [] {
        std::string bytes;
        for (int c = 0; c < 256; ++c) {
            bytes += static_cast<char>(c);
        }
        return bytes;
    }();
    ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>(all_bytes.data()), all_bytes.size()));
    ASSERT_TRUE(line->flush());
    EXPECT_EQ(read_fd_bytes(far_end, 256), all_bytes) << "raw: no echo, no CR/LF change";
    ASSERT_TRUE(host::write_all(far_end, "\r\n\x03\x11", 4));
    EXPECT_EQ(read_line_bytes(*line, 4), "\r\n\x03\x11");
    EXPECT_FALSE(line->input_ready());
    ::close(far_end);
    EXPECT_FALSE(line->ended()) << "the line keeps its slave open; the next program attaches";
}

// Closing the master throws away what the slave has not read yet: a program that ends right
// after its last acknowledgement must not take it from the peer waiting for it.
TEST(Lines, APtyClosedRightAfterAWriteStillDeliversIt) {
    for (int round = 0; round < 50; ++round) {
        std::string told;
        auto line = open("pty", &told);
        ASSERT_TRUE(line);
        const std::string name = told.substr(8, told.size() - 9);
        const int far_end = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(far_end, 0);
        std::string got;
        std::thread peer([&] { got = read_fd_bytes(far_end, 6); });
        ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>("\x01#EY$\r"), 6));
        line.reset();
        peer.join();
        ::close(far_end);
        ASSERT_EQ(got, "\x01#EY$\r") << "round " << round;
    }
}

// A packet written a character at a time leaves in one write, when the program next looks at
// the line for its answer.
TEST(Lines, HeldOutputGoesOutWhenTheLineIsLookedAt) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto line = open("fd:" + std::to_string(pair[0]));
    ASSERT_TRUE(line);
    for (char c : std::string("packet\r")) {
        ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>(&c), 1));
    }
    EXPECT_FALSE(line->input_ready());
    EXPECT_EQ(read_fd_bytes(pair[1], 7), "packet\r");
    ::close(pair[1]);
}

// Right after a packet left, the line answers from its buffer (the host's idle wait watches it
// then); a loop that only ever asks the line still sees the answer, a moment later.
TEST(Lines, AnAnswerIsSeenByALoopThatOnlyAsksTheLine) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto line = open("fd:" + std::to_string(pair[0]));
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>("S\r"), 2));
    EXPECT_FALSE(line->input_ready());
    ASSERT_EQ(read_fd_bytes(pair[1], 2), "S\r");
    ASSERT_TRUE(host::write_all(pair[1], "Y\r", 2));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!line->input_ready() && std::chrono::steady_clock::now() < deadline) {
    }
    uint8_t answer[2] = {};
    EXPECT_EQ(line->read(answer, sizeof answer), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 2), "Y\r");
    ::close(pair[1]);
}

TEST(Lines, AnInheritedDescriptor) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto line = open("fd:" + std::to_string(pair[0]));
    ASSERT_TRUE(line);
    ASSERT_TRUE(host::write_all(pair[1], "abc", 3));
    EXPECT_EQ(read_line_bytes(*line, 3), "abc");
    ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>("xyz"), 3));
    ASSERT_TRUE(line->flush());
    EXPECT_EQ(read_fd_bytes(pair[1], 3), "xyz");
    ::close(pair[1]);
    uint8_t c;
    EXPECT_EQ(line->read(&c, 1), 0u);
    EXPECT_TRUE(line->ended());
    EXPECT_FALSE(line->write(&c, 1)) << "a write to a closed peer fails, no SIGPIPE";
}

// tcp: is raw: what looks like telnet passes as it is (rfc2217: is the telnet line).
TEST(Lines, ATcpConnection) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    auto line = open("tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    ASSERT_TRUE(line);
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(line->write(reinterpret_cast<const uint8_t*>("hel\xFF\xFDlo"), 7));
    ASSERT_TRUE(line->flush());
    EXPECT_EQ(read_fd_bytes(peer, 7), "hel\xFF\xFDlo");
    ASSERT_TRUE(host::write_all(peer, "the\xFF\xFFre", 7));
    EXPECT_EQ(read_line_bytes(*line, 7), "the\xFF\xFFre");
    ::close(peer);
    ::close(listener);
}

TEST(Lines, ARefusedConnectionIsReported) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(listener);  // nobody listens on that port now
    host::LineSpec spec;
    ASSERT_TRUE(
        host::parse_line_spec("tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)), spec));
    std::string error;
    EXPECT_FALSE(host::open_line(spec, "COM1", error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(host::parse_line_spec("/dev/no-such-serial-line", spec));
    EXPECT_FALSE(host::open_line(spec, "COM1", error));
}

TEST(Lines, ADeviceIsMadeRawAtItsSpeed) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string name = ::ptsname(master);
    auto line = open(name + ",2400");
    ASSERT_TRUE(line);
    struct termios state;
    ASSERT_EQ(::tcgetattr(line->fd(), &state), 0);
    EXPECT_EQ(::cfgetospeed(&state), B2400);
    EXPECT_EQ(state.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(state.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(line->set_speed(19200));
    EXPECT_FALSE(line->set_speed(12345));
    EXPECT_TRUE(line->send_break());
    ::close(master);
}

// A pseudo-terminal device takes no framing of its own (the kernel keeps it at 8 bits), so the
// line does what the UART would, as on the pty the program makes. (A real serial device gets the
// framing through termios; none is at hand here.)
TEST(Lines, APtyDeviceHasItsFramingEmulated) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    auto line = open(std::string(::ptsname(master)) + ",7N1,9600");
    ASSERT_TRUE(line);
    struct termios state;
    ASSERT_EQ(::tcgetattr(line->fd(), &state), 0);
    EXPECT_EQ(state.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(::cfgetospeed(&state), B9600);
    const uint8_t typed = 0xE1;
    ASSERT_TRUE(line->write(&typed, 1));
    ASSERT_TRUE(line->flush());
    EXPECT_EQ(read_fd_bytes(master, 1), "a");
    ::close(master);
}

struct EmulatedFraming {
    const char* framing;
    uint8_t sent;
    uint8_t on_the_wire;
};

// A pty has no UART: the line does what one would with 7 data bits, and passes 8 unchanged.
TEST(Lines, APtyOrASocketHasItsFramingEmulated) {
    const EmulatedFraming cases[] = {
        {"8N1", 0xE1, 0xE1}, {"8E1", 0x61, 0x61}, {"7N1", 0xE1, 0x61}, {"7S1", 0xE1, 0x61},
        {"7M1", 0x61, 0xE1}, {"7E1", 0x61, 0xE1}, {"7E1", 0xE3, 0x63}, {"7O1", 0x61, 0x61},
        {"7O1", 0x63, 0xE3}, {"7E2", 0x00, 0x00}, {"7O1", 0x00, 0x80}, {"7M2", 0xFF, 0xFF},
    };
    for (const EmulatedFraming& framing : cases) {
        SCOPED_TRACE(framing.framing);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        auto line = open("fd:" + std::to_string(pair[0]) + "," + framing.framing);
        ASSERT_TRUE(line);
        ASSERT_TRUE(line->write(&framing.sent, 1));
        ASSERT_TRUE(line->flush());
        EXPECT_EQ(read_fd_bytes(pair[1], 1),
                  std::string(1, static_cast<char>(framing.on_the_wire)));
        const bool seven_bits = framing.framing[0] == '7';
        ASSERT_TRUE(host::write_all(pair[1], "\xE1\x80\x7F", 3));
        EXPECT_EQ(read_line_bytes(*line, 3),
                  seven_bits ? std::string("a\0\x7F", 3) : "\xE1\x80\x7F");
        ::close(pair[1]);
    }
}

// A non-blocking pty takes a few kilobytes at a time: the loop must go on where each write
// stopped and wait while the far end is full.
TEST(Lines, WriteAllDeliversEverythingThroughPartialWrites) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    struct termios state;
    ::tcgetattr(slave, &state);
    ::cfmakeraw(&state);
    ::tcsetattr(slave, TCSANOW, &state);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::string data;
    for (int i = 0; i < 300000; ++i) {
        data += static_cast<char>('a' + i % 26);
    }
    std::string received;
    std::thread reader([&] { received = read_fd_bytes(slave, data.size()); });
    EXPECT_TRUE(host::write_all(master, data.data(), data.size()));
    reader.join();
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == data);
    ::close(slave);
    ::close(master);
}

}  // namespace
