#include "app/handlers.h"
#include "core/process_state.h"
#include "parser/parser.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

constexpr char nesting_message[] = "\r\nPassed maximum nesting level for TAKE command$";
constexpr char not_found_message[] = "\r\nTake file not found$";
constexpr char path_help[] = " File specification with optional path name $";
constexpr char fcb_help[] = " Command file specification $";

bool fail_with(const char* message) {
    dos::display_string(message);  // 09h
    return false;
}

// The whole rest of the line, blanks included, is the name; it is read into the frame's own
// buffer, which holds it until the file is open and the first block replaces it.
bool take_by_handle(TakeFrame& frame) {
    uint8_t count = 0;
    if (!comnd_read_text(frame.buffer, take_buffer_size - 1, path_help, count)) {
        return false;
    }
    frame.buffer[count] = '\0';
    if (!push_handle_file(reinterpret_cast<const char*>(frame.buffer))) {
        return fail_with(not_found_message);
    }
    return true;
}

bool take_by_fcb(TakeFrame& frame) {
    parser_flags.empty_field_allowed = 0;
    if (!comnd_read_file(frame.fcb, fcb_help)) {
        return false;
    }
    if (!push_fcb_file(frame)) {
        return fail_with(not_found_message);
    }
    return true;
}

}  // namespace

// TAKE reads no confirmation: the file name is the last field of its line.
bool handle_take() {
    TakeFrame* frame = next_free_frame();
    if (frame == nullptr) {
        return fail_with(nesting_message);
    }
    return process.dos_major != 0 ? take_by_handle(*frame) : take_by_fcb(*frame);
}

}  // namespace tarnel
