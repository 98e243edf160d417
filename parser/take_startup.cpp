#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/process_state.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

constexpr char startup_file_name[] = "MSTARNEL.INI";
constexpr uint8_t implicit_exit[] = {'\r', 'e', 'x', 'i', 't', '\r'};
constexpr size_t tail_room = take_buffer_size - sizeof implicit_exit;  // 122
constexpr size_t tail_text_room = 127;  // the tail's text after its length byte at 80h

dos::Fcb startup_file_template() {
    dos::Fcb fcb = {};
    fcb.drive = 0;  // the default drive
    std::memcpy(fcb.name, "MSTARNEL", 8);
    std::memcpy(fcb.extension, "INI", 3);
    return fcb;
}

// A tail too long for the buffer keeps only the commands that fit whole (up to the last comma
// within the room); the command that would have been cut is dropped rather than run in part,
// and the implicit EXIT still follows.
size_t fitting_length(const uint8_t* text, size_t length) {
    if (length <= tail_room) {
        return length;
    }
    const uint8_t* last_comma = nullptr;
    for (const uint8_t* p = text; p < text + tail_room; ++p) {
        if (*p == ',') {
            last_comma = p;
        }
    }
    return last_comma == nullptr ? 0 : static_cast<size_t>(last_comma - text);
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
    TakeFrame* frame = next_free_frame();
    if (length == 0 || frame == nullptr) {
        return;
    }
    length = fitting_length(text, length);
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
