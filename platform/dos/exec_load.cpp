#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "platform/dos/exec_state.h"

namespace dos {

namespace {

// Below this much free memory MS-DOS cannot load a program (a program that has not given its
// unused memory back leaves none).
constexpr uint16_t least_program_paragraphs = 0x1000;
constexpr uint16_t image_offset = 0x100;
constexpr size_t image_probe_size = 128;

// The program a file on one of the mapped drives holds, read through the handle services.
std::optional<ZProgram> program_in_file(const char* name, uint16_t& error) {
    const Result<Handle> opened = open_handle(name, access_read);  // 3Dh
    if (!opened.ok()) {
        error = opened.error;
        return std::nullopt;
    }
    uint8_t image[image_probe_size];
    const Result<uint16_t> read = read_handle(opened.value, image, sizeof image);  // 3Fh
    close_handle(opened.value);                                                    // 3Eh
    std::optional<ZProgram> program;
    if (read.ok()) {
        program = program_of_image(image, read.value);
    }
    if (!program) {
        error = error_bad_format;
    }
    return program;
}

}  // namespace

uint16_t load_and_execute(const char* name, const ExecParameterBlock& block) {  // 4Bh
    if (get_version().major < 2) {
        return error_invalid_function;
    }
    if (free_paragraphs() < least_program_paragraphs) {
        return error_not_enough_memory;
    }
    uint16_t error = error_file_not_found;
    std::optional<ZProgram> program;
    if (const char* on_drive_z = drive_z_name(name)) {
        program = find_drive_z_program(on_drive_z);
    } else {
        program = program_in_file(name, error);
    }
    if (!program) {
        return error;
    }
    return run_drive_z_program(*program, block.command_tail) ? 0 : error_bad_format;
}

void start_program(Segment segment) {
    auto* psp = reinterpret_cast<ProgramSegmentBlock*>(memory_at(segment, 0));
    const uint8_t* image = memory_at(segment, image_offset);
    if (psp == nullptr || image == nullptr) {
        return;
    }
    const size_t room = static_cast<size_t>(memory_top - segment) * paragraph_size - image_offset;
    if (const std::optional<ZProgram> program =
            program_of_image(image, room < 0xFF00 ? room : 0xFF00)) {
        run_drive_z_program(*program, psp->command_tail);
    }
    // The program has ended: MS-DOS goes on at its terminate address.
    if (const ResumeRoutine resume = routine_at(psp->terminate_address)) {
        resume();
    }
}

}  // namespace dos
