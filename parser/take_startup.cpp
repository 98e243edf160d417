#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/process_state.h"
#include "parser/take_stack.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char startup_file_name[] = "MSTARNEL.INI";
constexpr uint8_t implicit_exit[] = {'\r', 'e', 'x', 'i', 't', '\r'};
constexpr size_t tail_room = take_buffer_size - sizeof implicit_exit;  // 122
constexpr size_t tail_text_room = 127;  // the tail's text after its length byte at 80h
constexpr uint8_t usage_exit_status = 2;

dos::Fcb startup_file_template() {
    dos::Fcb fcb = {};
    fcb.drive = 0;  // the default drive
    std::memcpy(fcb.name, "MSTARNEL", 8);
    std::memcpy(fcb.extension, "INI", 3);
    return fcb;
}

// Part of a tail would run commands other than the ones given: a tail longer than the buffer
// holds is refused, on standard error, and the program ends as for a usage error.
[[noreturn]] void refuse_long_tail() {
    static const char message[] =
        "Command text too long: at most 122 characters fit after the options\r\n";
    static_assert(tail_room == 122);
    dos::write_handle(dos::stderr_handle, message, sizeof message - 1);  // 40h
    dos::terminate(usage_exit_status);                                   // 4Ch
}

}  // namespace

void push_command_line() {
    const auto& psp = dos::program_segment_prefix();
    const uint8_t* text = psp.command_tail + 1;                             // 81h
    size_t length = std::min<size_t>(psp.command_tail[0], tail_text_room);  // 80h
    while (length > 0 && *text == ' ') {
        ++text;
        --length;
    }
    if (length > tail_room) {
        refuse_long_tail();
    }
    TakeFrame* frame = next_free_frame();
    if (length == 0 || frame == nullptr) {
        return;
    }
    uint8_t* out = std::replace_copy(text, text + length, frame->buffer, ',', '\r');
    std::copy(std::begin(implicit_exit), std::end(implicit_exit), out);
    frame->kind = frame_kind_memory;
    frame->next = frame->buffer;
    frame->left_in_buffer = static_cast<uint8_t>(length + sizeof implicit_exit);
    frame->left_in_source = frame->left_in_buffer;
    push_frame();
}

void open_startup_file() {
    if (process.dos_major != 0) {
        push_handle_file(startup_file_name);
        return;
    }
    TakeFrame* frame = next_free_frame();
    if (frame != nullptr) {
        frame->fcb = startup_file_template();
        push_fcb_file(*frame);
    }
}

}  // namespace tarnel
