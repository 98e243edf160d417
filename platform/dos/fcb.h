#pragma once
// The MS-DOS file control block, laid out as MS-DOS lays it out (37 bytes).

#include <cstdint>

namespace dos {

#pragma pack(push, 1)
struct Fcb {
    uint8_t drive;  // 0 = default, 1 = A
    char name[8];
    char extension[3];
    uint16_t current_block;
    uint16_t record_size;
    uint32_t file_size;
    uint16_t date;
    uint16_t time;
    uint8_t reserved[8];
    uint8_t current_record;
    uint32_t random_record;
};
#pragma pack(pop)
static_assert(sizeof(Fcb) == 37);

}  // namespace dos
