/*
 * RUN and PUSH refuse DOS 1 before reading any operand, then hand over to run_program, which
 * reports its own errors. Both therefore return true even when the program could not be started.
 */
#include "app/handlers.h"
#include "app/local_program.h"
#include "core/process_state.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

bool refused_under_dos1() {
    if (process.dos_major != 0) {
        return false;
    }
    dos::display_string("\r\nThis command works only for DOS 2.0 and above$");  // 09h
    return true;
}

}  // namespace

bool handle_run() {
    if (refused_under_dos1()) {
        return true;
    }
    uint8_t text[work_buffer_size];
    uint8_t count = 0;
    // The limit of 127 leaves room for the carriage return that run_program appends; it refuses a
    // length of 128 or more.
    if (!comnd_read_text(text, sizeof text - 1, " File specification with optional path name $",
                         count)) {
        return false;
    }
    if (count == 0) {
        dos::display_string("\r\nMust specify program name$");  // 09h
        return true;
    }
    run_program(reinterpret_cast<const char*>(text), count);
    return true;
}

bool handle_push() {
    if (refused_under_dos1()) {
        return true;
    }
    if (!comnd_read_confirm()) {
        return false;
    }
    push_command_interpreter();
    return true;
}

}  // namespace tarnel
