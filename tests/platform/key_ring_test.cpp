/*
 * Checks a ring of four keys: they leave in the order typed even when the ring wraps, and a push
 * at either end is dropped while it is full.
 */
#include "platform/dos/key_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ring = dos::KeyRing<char, 4>;

std::string drained(Ring& ring) {
    std::string keys;
    while (!ring.empty()) {
        keys += ring.pop_front();
    }
    return keys;
}

TEST(KeyRing, KeysComeOutInTheOrderTypedAcrossTheWrap) {
    Ring ring;
    std::string out;
    for (char c = 'a'; c <= 'k'; ++c) {
        ring.push_back(c);
        // Popping at three leaves two, so eleven keys pass through four slots: "i" is popped last,
        // "jk" is drained.
        if (ring.count() == 3) {
            out += ring.pop_front();
        }
    }
    EXPECT_EQ(out + drained(ring), "abcdefghijk");
}

TEST(KeyRing, AKeyThatFindsTheRingFullIsLost) {
    Ring ring;
    for (char c : std::string("abcdef")) {
        ring.push_back(c);
    }
    EXPECT_EQ(ring.count(), 4u);
    EXPECT_EQ(drained(ring), "abcd");
    ring.push_back('x');
    ring.push_front('y');
    ring.push_front('z');
    ring.push_back('w');
    ring.push_front('!');  // full
    EXPECT_EQ(ring.front(), 'z');
    EXPECT_EQ(drained(ring), "zyxw");
}

}  // namespace
