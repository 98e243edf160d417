// The running program's segment prefix: the one block in the emulated memory that the program
// reads, 26h copies and load-and-execute hands on, with the environment it names.

#include <cstring>

#include "platform/dos/exec.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr size_t tail_text_limit = 126;  // length byte + text + CR = 128

// The host's PATH and COMSPEC are not handed through: the programs see the DOS's own drive.
constexpr char environment_strings[] = "PATH=Z:\\\0COMSPEC=Z:\\COMMAND.COM\0";
static_assert(sizeof environment_strings <=
              (program_psp_segment - environment_segment) * paragraph_size);

ProgramSegmentBlock& prefix() {
    return *reinterpret_cast<ProgramSegmentBlock*>(memory_at(program_psp_segment, 0));
}

}  // namespace

void reset_program_segment_prefix(const std::string& command_tail) {
    ProgramSegmentBlock& block = prefix();
    block = ProgramSegmentBlock{};
    block.terminate_call[0] = 0xCD;  // INT 20h
    block.terminate_call[1] = 0x20;
    block.top_of_memory = memory_top;
    block.environment = environment_segment;
    std::memcpy(memory_at(environment_segment, 0), environment_strings, sizeof environment_strings);
    set_command_tail(command_tail);
}

// A longer tail is cut, as MS-DOS cuts the command line it hands a program.
void set_command_tail(const std::string& text) {
    uint8_t* tail = prefix().command_tail;
    size_t length = text.size() < tail_text_limit ? text.size() : tail_text_limit;
    std::memset(tail, 0, sizeof ProgramSegmentBlock::command_tail);
    tail[0] = static_cast<uint8_t>(length);
    std::memcpy(tail + 1, text.data(), length);
    tail[length + 1] = '\r';
}

ProgramSegmentPrefix program_segment_prefix() {
    const ProgramSegmentBlock& block = prefix();
    return {block.top_of_memory, block.command_tail,
            reinterpret_cast<const char*>(memory_at(block.environment, 0))};
}

}  // namespace dos
