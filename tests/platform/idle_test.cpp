// The idle wait of the POSIX host: a program that polls an idle keyboard and line sleeps in
// poll(2) instead of spinning, and still takes a character the moment it arrives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"
#include "platform/host/posix_host.h"
#include "platform/host/terminal_mode.h"

namespace {

double cpu_seconds() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// How long a test polls for what its peer sends before it gives up.
constexpr std::chrono::seconds wait_limit{10};

class IdleHost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(keyboard_), 0);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, line_), 0);
        screen_ = ::open("/dev/null", O_WRONLY);
        host_ = std::make_unique<host::PosixHost>(keyboard_[0], screen_);
        host_->set_line(1, std::make_unique<host::FdLine>(line_[0], true));
        dos::PcConfig config;
        config.drives[0] = ".";
        dos::start_machine(*host_, config);
    }
    void TearDown() override {
        dos::stop_machine();
        host_.reset();
        ::close(keyboard_[0]);
        ::close(keyboard_[1]);
        ::close(line_[1]);
        ::close(screen_);
    }

    // The poll of a terminal loop: the line, then the keyboard.
    static bool poll_once() {
        auto ready = dos::input_ready(dos::aux_handle);  // 44h/06h
        if (ready.value) {
            return true;
        }
        return dos::direct_console_input().has_value();  // 06h
    }

    // Polls as a terminal loop does until something comes, lets peer end, and reads the
    // character off the line.
    static char character_after_the_wait(std::thread& peer) {
        const auto deadline = std::chrono::steady_clock::now() + wait_limit;
        bool came = false;
        while (!(came = poll_once()) && std::chrono::steady_clock::now() < deadline) {
        }
        peer.join();
        if (!came) {
            ADD_FAILURE() << "nothing came on the line";
            return 0;
        }
        char c = 0;
        EXPECT_EQ(dos::read_handle(dos::aux_handle, &c, 1).value, 1);  // 3Fh
        return c;
    }

    int keyboard_[2];
    int line_[2];
    int screen_ = -1;
    std::unique_ptr<host::PosixHost> host_;
};

// The loop sleeps until the key comes, without a time limit: a few rounds in all, not one
// every few milliseconds.
TEST_F(IdleHost, APollingLoopSleepsUntilSomethingComes) {
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::write(keyboard_[1], "k", 1);
    });
    auto start = std::chrono::steady_clock::now();
    double cpu_start = cpu_seconds();
    unsigned long polls = 0;
    const auto deadline = start + wait_limit;
    while (!poll_once() && std::chrono::steady_clock::now() < deadline) {
        ++polls;
    }
    typist.join();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = cpu_seconds() - cpu_start;
    std::printf("idle poll: %lu polls, %.3f s CPU in %.3f s (%.1f%%)\n", polls, cpu, wall,
                100.0 * cpu / wall);
    EXPECT_LT(polls, 20u) << "a loop that wakes on a timer goes round far more often";
    EXPECT_LT(cpu, 0.2 * wall) << "a busy loop would use all of it";
}

// The sleep without a time limit ends when the event wait's interval does; a key typed after
// a while ends it all the same where it would not.
TEST_F(IdleHost, AnEventWaitEndsTheSleepAtItsInterval) {
    volatile uint8_t flag = 0;
    ASSERT_TRUE(dos::bios_event_wait(200000, &flag));  // 15h/83h: 200 ms
    std::atomic<bool> done{false};
    std::thread rescuer([&] {
        const auto deadline = std::chrono::steady_clock::now() + wait_limit;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!done) {
            ::write(keyboard_[1], "k", 1);
        }
    });
    unsigned long polls = 0;
    while ((flag & 0x80) == 0 && !dos::direct_console_input()) {  // 06h
        ++polls;
    }
    done = true;
    rescuer.join();
    EXPECT_EQ(flag, 0x80);
    EXPECT_LT(polls, 20u) << "a loop that wakes on a timer goes round far more often";
}

TEST_F(IdleHost, ACharacterArrivingDuringTheWaitIsTaken) {
    std::thread peer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::write(line_[1], "!", 1);
    });
    EXPECT_EQ(character_after_the_wait(peer), '!');
}

// The answer to a packet just sent comes while the loop is in its wait, and is taken.
TEST_F(IdleHost, TheAnswerToWhatWasJustSentIsTaken) {
    std::thread peer([&] {
        char packet[2];
        if (::read(line_[1], packet, sizeof packet) == 2) {
            ::write(line_[1], "Y", 1);
        }
    });
    ASSERT_EQ(dos::write_handle(dos::aux_handle, "S\r", 2).value, 2);  // 40h
    EXPECT_EQ(character_after_the_wait(peer), 'Y');
}

TEST_F(IdleHost, AKeyEndsTheWaitToo) {
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::write(keyboard_[1], "k", 1);
    });
    const auto deadline = std::chrono::steady_clock::now() + wait_limit;
    std::optional<uint8_t> key;
    while (!(key = dos::direct_console_input()) &&  // 06h
           std::chrono::steady_clock::now() < deadline) {
    }
    typist.join();
    EXPECT_EQ(key, uint8_t{'k'});
}

// A SIGTERM that comes while a quiet loop sleeps in its wait, or between two of its waits,
// still reaches the program as its Control-C: the wait, which has no time limit, ends for it.
// In a child process: the request stays for the rest of the process.
TEST_F(IdleHost, AnEndSignalDuringOrBetweenTheWaitsIsTheNextKey) {
    const auto control_c_comes = [] {
        host::watch_end_signals();
        const pthread_t loop = ::pthread_self();
        std::thread sender([loop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::pthread_kill(loop, SIGTERM);
        });
        const auto deadline = std::chrono::steady_clock::now() + wait_limit;
        std::optional<uint8_t> key;
        while (!(key = dos::direct_console_input()) &&  // 06h
               std::chrono::steady_clock::now() < deadline) {
            dos::input_ready(dos::aux_handle);  // 44h/06h
        }
        sender.join();
        std::exit(key == uint8_t{0x03} ? 0 : 1);
    };
    EXPECT_EXIT(control_c_comes(), testing::ExitedWithCode(0), "");
}

}  // namespace
