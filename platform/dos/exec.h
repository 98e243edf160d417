#pragma once
// The emulated MS-DOS's program services: its memory of paragraphs, program segment prefixes,
// load-and-execute, and the programs of drive Z: (COMMAND.COM, CHKDSK.COM and every program of
// the host's PATH).

#include <cstddef>
#include <cstdint>

#include "platform/dos/fcb.h"

namespace dos {

using Segment = uint16_t;

constexpr size_t paragraph_size = 16;
constexpr Segment memory_top = 0xA000;  // 640 KB of conventional memory
// Where the running program was loaded: its program segment prefix, and the first paragraph
// after its stack.
constexpr Segment program_psp_segment = 0x0800;
constexpr Segment program_end_segment = 0x1800;
// The running program's environment, in the paragraphs just below its prefix.
constexpr Segment environment_segment = 0x07F0;

// The first 256 bytes of a program's segment, as MS-DOS lays them out.
#pragma pack(push, 1)
struct ProgramSegmentBlock {
    uint8_t terminate_call[2];   // 00h
    uint16_t top_of_memory;      // 02h
    uint8_t reserved_04[6];      // 04h
    uint32_t terminate_address;  // 0Ah, a far address
    uint32_t control_c_address;  // 0Eh
    uint32_t error_address;      // 12h
    uint8_t reserved_16[22];     // 16h
    uint16_t environment;        // 2Ch
    uint8_t reserved_2e[46];     // 2Eh
    uint8_t first_fcb[16];       // 5Ch
    uint8_t second_fcb[20];      // 6Ch
    uint8_t command_tail[128];   // 80h: length, text, carriage return
};
#pragma pack(pop)
static_assert(sizeof(ProgramSegmentBlock) == 256);

// The bytes of the emulated memory at segment:offset; nullptr past the top of memory.
uint8_t* memory_at(Segment segment, uint16_t offset);

// A routine of the running program as the far address MS-DOS jumps to when a program it
// started ends (the terminate address of that program's segment prefix).
using ResumeRoutine = void (*)();
uint32_t far_address_of(ResumeRoutine routine);

// 26h: a copy of the running program's segment prefix at segment:0, its top-of-memory word set
// to the top of memory.
void create_program_segment(Segment segment);

// 4Ah: makes the memory block that starts at the segment prefix block hold paragraphs. 0, or
// error 8 (not enough memory) or 9 (not a block); error 1 under DOS 1, which has no 4Ah.
uint16_t resize_memory(Segment block, uint16_t paragraphs);

// Starts the program image loaded at segment:100h (by the caller, after 26h) and returns when
// it has ended and MS-DOS has resumed the caller through the image's terminate address. The
// emulated machine runs no machine code: an image of one of drive Z:'s programs runs that
// program; any other image ends at once.
void start_program(Segment segment);

// The parameter block of load-and-execute, mode 0.
struct ExecParameterBlock {
    const char* environment;      // the strings handed on (the caller's own environment)
    const uint8_t* command_tail;  // length, text, carriage return
    const Fcb* first_fcb;
    const Fcb* second_fcb;
};

// 4Bh mode 0: loads and runs the program file name and returns when it has ended. 0, or error
// 1 (no such service: DOS 1), 2 (file not found), 8 (not enough memory: the caller did not
// give memory back) or 11 (a file that is no program). The console leaves raw mode while the
// program runs and goes back to it after.
uint16_t load_and_execute(const char* name, const ExecParameterBlock& block);

// Drive Z:. name is the part after "Z:\" (or "Z:"); true when it names a program there.
bool drive_z_has(const char* name);
// The bytes of a drive Z: program file (its image), for those who read it as a file.
struct ImageBytes {
    const uint8_t* data;
    size_t size;
};
ImageBytes drive_z_image(const char* name);

void reset_exec_state();

}  // namespace dos
