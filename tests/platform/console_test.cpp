#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "tests/support/fake_pc.h"

namespace {

TEST(Console, EchoesAndEndsAtEndOfInput) {
    FakePc pc;
    pc.type("ab");
    int status = pc.run([] {
        for (;;) {
            dos::read_char_echo();  // 01h
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc.screen(), "ab");
}

}  // namespace
