#include "protocol/block_check.h"

#include <array>

#include "protocol/printable.h"

namespace tarnel {

namespace {

constexpr uint16_t reversed_polynomial = 0x8408;

constexpr uint16_t crc_of_byte(uint8_t byte) {
    uint16_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ reversed_polynomial)
                        : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Four bits at a time: the CRC of the byte n and of the byte 16 * n.
constexpr std::array<uint16_t, 16> make_table(int scale) {
    std::array<uint16_t, 16> table{};
    for (int n = 0; n < 16; ++n) {
        table[n] = crc_of_byte(static_cast<uint8_t>(n * scale));
    }
    return table;
}

constexpr auto crc_low = make_table(1);
constexpr auto crc_high = make_table(16);
static_assert(crc_high[1] == 0x1081);

unsigned sum_of(const uint8_t* chars, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += chars[i];
    }
    return sum;
}

}  // namespace

uint16_t crc16(const uint8_t* chars, size_t count) {
    uint32_t crc = 0;  // full-width arithmetic keeps the loop free of partial-register stalls
    for (size_t i = 0; i < count; ++i) {
        const uint32_t x = (chars[i] ^ crc) & 255;
        crc = (crc >> 8) ^ crc_high[x >> 4] ^ crc_low[x & 15];
    }
    return static_cast<uint16_t>(crc);
}

uint8_t selected_check_type(uint8_t type_in_use) {
    if (type_in_use == 2) {
        return 2;
    }
    return type_in_use >= 3 && type_in_use <= 127 ? 3 : 1;
}

BlockCheck compute_block_check(const uint8_t* chars, size_t count, uint8_t type_in_use) {
    switch (selected_check_type(type_in_use)) {
        case 2: {
            const unsigned sum = sum_of(chars, count) & 0xFFF;
            return {{printable_from_value((sum >> 6) & 63), printable_from_value(sum & 63)}, 2};
        }
        case 3: {
            const uint16_t crc = crc16(chars, count);
            return {{printable_from_value((crc >> 12) & 15), printable_from_value((crc >> 6) & 63),
                     printable_from_value(crc & 63)},
                    3};
        }
        default: {
            const unsigned sum = sum_of(chars, count) & 0xFF;
            // The two top bits of the low byte are folded into the six that are sent.
            return {{printable_from_value((sum + ((sum & 192) >> 6)) & 63)}, 1};
        }
    }
}

}  // namespace tarnel
