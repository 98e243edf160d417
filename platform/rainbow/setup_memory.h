#pragma once
// The Rainbow's setup memory (segment ED00h): what the user chose in Set-Up, as the firmware
// keeps it. Only the bytes the programs use are given a meaning.

#include <cstdint>

namespace rainbow {

constexpr uint16_t setup_segment = 0xED00;
constexpr uint16_t setup_memory_size = 0x100;

constexpr uint16_t console_mode_offset = 0x0088;    // a program's console mode; no effect here
constexpr uint16_t autowrap_offset = 0x008D;        // bit 0: auto-wrap at the right margin
constexpr uint16_t transmit_speed_offset = 0x00A1;  // low four bits: rate index
constexpr uint16_t receive_speed_offset = 0x00A2;

constexpr uint8_t autowrap_on = 0x01;
constexpr uint8_t power_on_console_mode = 0xF0;
constexpr uint8_t power_on_speed = 0xFE;  // index 14, 9600 baud

}  // namespace rainbow
