#pragma once
// The three block checks over LEN, SEQ, TYPE and the data, all eight bits of each character.

#include <cstddef>
#include <cstdint>

namespace tarnel {

struct BlockCheck {
    uint8_t chars[3];
    uint8_t length;  // 1, 2 or 3
};

// CRC-CCITT, least significant bit first, initial value 0, no final inversion.
uint16_t crc16(const uint8_t* chars, size_t count);

// The check type a type-in-use value selects: exactly 2 gives 2, 3..127 give 3, anything else 1.
uint8_t selected_check_type(uint8_t type_in_use);

// The check characters of the type selected by type_in_use, in transmission order.
BlockCheck compute_block_check(const uint8_t* chars, size_t count, uint8_t type_in_use);

}  // namespace tarnel
