// The AT BIOS event wait (interrupt 15h, AH=83h) on the fake PC's virtual clock.

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tests/support/fake_pc.h"

namespace {

class EventWait : public ::testing::Test {
  protected:
    // Idle polls (06h without a key), each 10 ms of virtual time.
    static void poll(int times) {
        for (int i = 0; i < times; ++i) {
            dos::direct_console_input();  // 06h
        }
    }
    FakePc pc;
};

TEST_F(EventWait, BitSevenIsSetOnceTheIntervalHasPassed) {
    volatile uint8_t flag = 0x01;
    ASSERT_TRUE(dos::bios_event_wait(250000, &flag));  // 15h/83h: 250 ms
    poll(24);
    EXPECT_EQ(flag, 0x01);
    poll(1);
    EXPECT_EQ(flag, 0x81) << "bit 7 set, the others kept";
    flag = 0;
    poll(100);
    EXPECT_EQ(flag, 0) << "the event is over once it has been told";
    EXPECT_TRUE(dos::bios_event_wait(10000, &flag));  // 15h/83h
    poll(1);
    EXPECT_EQ(flag, 0x80);
}

TEST_F(EventWait, OneRunsAtATimeAndACancelledOneNeverSetsItsByte) {
    volatile uint8_t first = 0;
    volatile uint8_t second = 0;
    ASSERT_TRUE(dos::bios_event_wait(50000, &first));  // 15h/83h
    EXPECT_FALSE(dos::bios_event_wait(10000, &second)) << "carry set while one runs";
    dos::bios_cancel_event_wait();  // 15h/83h, AL=1
    poll(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(dos::bios_event_wait(10000, &second));
    poll(1);
    EXPECT_EQ(second, 0x80);
}

}  // namespace
