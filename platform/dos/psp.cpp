// The program segment prefix: the command tail, the top of memory and the environment.

#include <cstring>

#include "platform/dos/exec.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr size_t tail_text_limit = 126;  // length byte + text + CR = 128

// The host's PATH and COMSPEC are not handed through: the programs see the DOS's own drive.
constexpr char environment_strings[] = "PATH=Z:\\\0COMSPEC=Z:\\COMMAND.COM\0";

ProgramSegmentPrefix prefix;

}  // namespace

void reset_program_segment_prefix(const std::string& command_tail) {
    prefix = ProgramSegmentPrefix{};
    prefix.top_of_memory = memory_top;
    prefix.environment = environment_strings;
    set_command_tail(command_tail);
}

// A longer tail is cut, as MS-DOS cuts the command line it hands a program.
void set_command_tail(const std::string& text) {
    size_t length = text.size() < tail_text_limit ? text.size() : tail_text_limit;
    std::memset(prefix.command_tail, 0, sizeof prefix.command_tail);
    prefix.command_tail[0] = static_cast<uint8_t>(length);
    std::memcpy(prefix.command_tail + 1, text.data(), length);
    prefix.command_tail[length + 1] = '\r';
}

const ProgramSegmentPrefix& program_segment_prefix() {
    return prefix;
}

}  // namespace dos
