#pragma once
// The state of the emulated DOS's program services, shared by their files. Not for programs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/exec.h"

namespace dos {

struct ExecState {
    // The running program is given all memory at its start, as MS-DOS gives a program.
    uint16_t program_block_paragraphs = memory_top - program_psp_segment;
};
extern ExecState exec_state;

// Paragraphs free above the running program's block.
uint16_t free_paragraphs();
// The routine a terminate address names; nullptr for an address far_address_of never gave.
ResumeRoutine routine_at(uint32_t far_address);

// The programs of drive Z:.
enum class ZProgramKind : uint8_t { command_interpreter, disk_check, host_program };
struct ZProgram {
    ZProgramKind kind;
    std::string host_path;  // host_program only
};

// By its name on drive Z: (the DOS's own two in any case; a host program as named, or in
// lower case).
std::optional<ZProgram> find_drive_z_program(const char* name);
// The name after "Z:" or "Z:\" when path names drive Z:; nullptr otherwise.
const char* drive_z_name(const char* path);
// The program an image loaded at offset 100h names; nothing for any other image.
std::optional<ZProgram> program_of_image(const uint8_t* image, size_t size);
// Runs it with a command tail (length, text, carriage return); false when it could not be
// started.
bool run_drive_z_program(const ZProgram& program, const uint8_t* tail);

// The DOS's own programs, each with the text of its command tail.
void run_command_interpreter(const char* text, size_t length);
void run_disk_check();

}  // namespace dos
