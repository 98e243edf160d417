#pragma once
// The key codes the Rainbow firmware reports (interrupt 18h function 6). 100h marks a
// function key, 400h a key pressed with Shift or Ctrl; plain keys are their character.

#include <cstdint>

namespace rainbow {

constexpr uint16_t function_key = 0x100;
constexpr uint16_t modified_key = 0x400;

namespace key {
constexpr uint16_t print_screen = 0x103;
constexpr uint16_t f4 = 0x105;
constexpr uint16_t f5_break = 0x165;
constexpr uint16_t f6 = 0x107;
constexpr uint16_t f7 = 0x109;
constexpr uint16_t f8 = 0x10B;
constexpr uint16_t f9 = 0x10D;
constexpr uint16_t f10 = 0x10F;
constexpr uint16_t f11 = 0x1B;  // the Rainbow's F11 is ESC
constexpr uint16_t f12 = 0x08;  // BS
constexpr uint16_t f13 = 0x0A;  // LF
constexpr uint16_t f14 = 0x111;
constexpr uint16_t f17 = 0x113;
constexpr uint16_t f18 = 0x115;
constexpr uint16_t f19 = 0x117;
constexpr uint16_t f20 = 0x119;
constexpr uint16_t find = 0x11B;
constexpr uint16_t insert_here = 0x11D;
constexpr uint16_t remove = 0x11F;
constexpr uint16_t select = 0x121;
constexpr uint16_t prev_screen = 0x123;
constexpr uint16_t next_screen = 0x125;
constexpr uint16_t up = 0x127;
constexpr uint16_t down = 0x129;
constexpr uint16_t right = 0x12B;
constexpr uint16_t left = 0x12D;
constexpr uint16_t keypad_0 = 0x12F;
constexpr uint16_t keypad_1 = 0x132;
constexpr uint16_t keypad_2 = 0x135;
constexpr uint16_t keypad_3 = 0x138;
constexpr uint16_t keypad_4 = 0x13B;
constexpr uint16_t keypad_5 = 0x13E;
constexpr uint16_t keypad_6 = 0x141;
constexpr uint16_t keypad_7 = 0x144;
constexpr uint16_t keypad_8 = 0x147;
constexpr uint16_t keypad_9 = 0x14A;
constexpr uint16_t keypad_minus = 0x14D;
constexpr uint16_t keypad_comma = 0x150;
constexpr uint16_t keypad_period = 0x153;
constexpr uint16_t keypad_enter = 0x156;
constexpr uint16_t pf1 = 0x159;
constexpr uint16_t pf2 = 0x15C;
constexpr uint16_t pf3 = 0x15F;
constexpr uint16_t pf4 = 0x162;
}  // namespace key

}  // namespace rainbow
