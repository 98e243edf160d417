#include "app/local_program.h"

#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "parser/take_stack.h"
#include "platform/dos/dos.h"
#include "platform/dos/exec.h"

namespace tarnel {

namespace {

constexpr uint8_t parse_skip_separators = 0x01;  // 29h control bit: skip leading separators
constexpr size_t command_tail_size = 128;        // length, at most 126 characters, CR

// The program run's buffers: the parameter block and the two default file control blocks it
// points to.
struct ProgramRun {
    char work[work_buffer_size];  // the text and its carriage return
    char name[program_name_size];
    uint8_t tail[command_tail_size + 1];  // one more for a NUL behind the carriage return
    dos::Fcb first_fcb;
    dos::Fcb second_fcb;
    dos::ExecParameterBlock block;
};
ProgramRun run;

void unable_to_execute() {
    dos::display_string("\r\nUnable to execute program$");  // 09h
}

// The tail runs from the first blank (included) to the end, in MS-DOS's form.
void build_tail(const char* from, size_t length) {
    run.tail[0] = static_cast<uint8_t>(length);
    std::memcpy(run.tail + 1, from, length);
    run.tail[1 + length] = '\r';
    run.tail[2 + length] = '\0';
}

void fill_default_fcbs() {
    const char* text = reinterpret_cast<const char*>(run.tail + 1);
    run.first_fcb = {};
    run.second_fcb = {};
    const dos::ParseResult first =
        dos::parse_file_name(text, parse_skip_separators, run.first_fcb);                // 29h
    dos::parse_file_name(text + first.consumed, parse_skip_separators, run.second_fcb);  // 29h
}

// Gives the memory after the program's stack back, so that MS-DOS has room to load another.
bool free_memory() {
    const uint16_t paragraphs = dos::program_end_segment - dos::program_psp_segment;
    return dos::resize_memory(dos::program_psp_segment, paragraphs) == 0;  // 4Ah
}

void load_and_run(const char* path) {
    run.block = {dos::program_segment_prefix().environment, run.tail, &run.first_fcb,
                 &run.second_fcb};
    const uint16_t error = dos::load_and_execute(path, run.block);  // 4Bh
    dos::set_disk_transfer_area(process.disk_transfer_buffer);      // 1Ah
    if (error != 0) {
        unable_to_execute();
    }
}

}  // namespace

void run_program(const char* text, size_t length) {
    // The work buffer holds the text and its carriage return, so a tail always fits in 126.
    if (length >= work_buffer_size) {
        unable_to_execute();
        return;
    }
    std::memcpy(run.work, text, length);
    run.work[length] = '\r';
    const char* blank = static_cast<const char*>(std::memchr(run.work, ' ', length));
    const size_t name_length = blank ? static_cast<size_t>(blank - run.work) : length;
    // A longer name is refused rather than cut: a cut name could start another program.
    if (name_length >= program_name_size) {
        unable_to_execute();
        return;
    }
    std::memcpy(run.name, run.work, name_length);
    run.name[name_length] = '\0';
    build_tail(run.work + name_length, length - name_length);
    fill_default_fcbs();
    if (!free_memory()) {
        dos::display_string("\r\nCould not free memory$");  // 09h
        return;
    }
    char found[path_name_size];
    if (!find_on_path(run.name, found)) {
        unable_to_execute();
        return;
    }
    load_and_run(found);
}

void push_command_interpreter() {
    run_program(process.comspec_value, std::strlen(process.comspec_value));
}

}  // namespace tarnel
