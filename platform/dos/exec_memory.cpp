/*
 * Keeps the emulated DOS's conventional memory in one array and the size of its single program
 * block in exec_state. Segment addresses become host pointers through memory_at, while routines
 * get made-up far addresses that routine_at turns back into pointers. A reset clears all of this
 * together, so earlier routine addresses name nothing until handed out again.
 */
#include <cstring>

#include "platform/dos/exec.h"
#include "platform/dos/exec_state.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr size_t memory_size = size_t{memory_top} * paragraph_size;
uint8_t conventional_memory[memory_size];

// Code addresses handed out by far_address_of live in a segment of their own, one offset per
// routine, so that a terminate address that was never handed out is told apart.
constexpr uint16_t code_segment = 0xF000;
constexpr size_t resume_routine_count = 8;
ResumeRoutine resume_routines[resume_routine_count];

}  // namespace

ExecState exec_state;

uint8_t* memory_at(Segment segment, uint16_t offset) {
    // Only the first byte is checked against the end of memory; a caller that touches more must
    // check its own length.
    const size_t address = size_t{segment} * paragraph_size + offset;
    return address < memory_size ? conventional_memory + address : nullptr;
}

uint32_t far_address_of(ResumeRoutine routine) {
    for (size_t i = 0; i < resume_routine_count; ++i) {
        // Slots fill from the front and are emptied only together, so a known routine is met
        // before the first empty slot and keeps its address. The third distinct routine gets
        // F000:0002.
        if (resume_routines[i] == nullptr || resume_routines[i] == routine) {
            resume_routines[i] = routine;
            return uint32_t{code_segment} << 16 | static_cast<uint32_t>(i);
        }
    }
    // With the table full, the zero segment makes routine_at answer nullptr.
    return 0;
}

ResumeRoutine routine_at(uint32_t far_address) {
    const uint16_t segment = static_cast<uint16_t>(far_address >> 16);
    const uint16_t offset = static_cast<uint16_t>(far_address & 0xFFFF);
    if (segment != code_segment || offset >= resume_routine_count) {
        return nullptr;
    }
    return resume_routines[offset];
}

void create_program_segment(Segment segment) {  // 26h
    uint8_t* target = memory_at(segment, 0);
    const uint8_t* source = memory_at(program_psp_segment, 0);
    if (target == nullptr || segment > memory_top - sizeof(ProgramSegmentBlock) / paragraph_size) {
        return;
    }
    // The two blocks overlap when the segments lie close together, hence memmove.
    std::memmove(target, source, sizeof(ProgramSegmentBlock));
    reinterpret_cast<ProgramSegmentBlock*>(target)->top_of_memory = memory_top;
}

uint16_t resize_memory(Segment block, uint16_t paragraphs) {  // 4Ah
    if (get_version().major < 2) {
        return error_invalid_function;
    }
    if (block != program_psp_segment) {
        return error_invalid_memory_block;
    }
    if (paragraphs > memory_top - program_psp_segment) {
        return error_not_enough_memory;
    }
    exec_state.program_block_paragraphs = paragraphs;
    return 0;
}

uint16_t free_paragraphs() {
    return static_cast<uint16_t>(memory_top - program_psp_segment -
                                 exec_state.program_block_paragraphs);
}

void reset_exec_state() {
    std::memset(conventional_memory, 0, sizeof conventional_memory);
    std::memset(resume_routines, 0, sizeof resume_routines);
    exec_state = ExecState{};
}

}  // namespace dos
