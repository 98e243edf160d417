#include "parser/take_stack.h"

#include <algorithm>

#include "core/process_state.h"
#include "core/settings.h"

namespace tarnel {

TakeStack take_stack;

namespace {

constexpr uint8_t control_z = 0x1A;
constexpr uint8_t carriage_return = '\r';
constexpr uint8_t line_feed = '\n';
constexpr uint8_t comment_start = ';';

TakeFrame& top_frame() {
    return take_stack.frames[take_stack.level - 1];
}

void close_source(TakeFrame& frame) {
    if (frame.kind == frame_kind_handle) {
        dos::close_handle(frame.handle);  // 3Eh
    } else if (frame.kind != frame_kind_memory) {
        dos::close_file(frame.fcb);  // 10h
    }
}

// Closes and removes the top frame; the carriage return ends whatever line was in progress.
uint8_t end_top_source() {
    close_source(top_frame());
    --take_stack.level;
    return carriage_return;
}

void echo(uint8_t c) {
    if (settings.take_echo) {
        dos::display_char(c);  // 02h
    }
}

// The raw character at the top frame's read position. A source that has ended (its length
// used up, or a Control-Z read) is closed and removed here, and gives the carriage return that
// ends its last line.
struct Taken {
    uint8_t c;
    bool source_ended;
};

Taken take_raw_character() {
    TakeFrame& frame = top_frame();
    if (frame.left_in_source == 0) {
        return {end_top_source(), true};
    }
    if (frame.left_in_buffer == 0) {
        fill_take_buffer(frame);
        if (frame.left_in_source == 0) {
            return {end_top_source(), true};
        }
    }
    if (frame.kind != frame_kind_memory) {
        end_macro_chain();
    }
    uint8_t c = *frame.next++;
    --frame.left_in_buffer;
    --frame.left_in_source;
    if (c == control_z) {
        return {end_top_source(), true};
    }
    return {c, false};
}

// One character with the line feeds of a file without echo dropped; echo is done here for all
// but the end-of-source carriage return and the comment mark.
Taken take_character() {
    for (;;) {
        Taken t = take_raw_character();
        if (t.source_ended) {
            return t;
        }
        if (t.c == line_feed && !settings.take_echo) {
            continue;
        }
        if (t.c != comment_start) {
            echo(t.c);
        }
        return t;
    }
}

// Skips a comment up to the carriage return that ends its line (or the end of the source).
// A ";" inside a comment is only skipped: the comment already runs to the line's end, and
// skipping in a loop keeps a file full of ";" from nesting calls without bound.
uint8_t skip_comment() {
    for (;;) {
        Taken t = take_character();
        if (t.source_ended || t.c == carriage_return) {
            return carriage_return;
        }
    }
}

}  // namespace

// A read that fails or delivers less than was asked ends the source after the bytes that did
// arrive, so a file that shrank after it was opened never hands on stale buffer contents.
void fill_take_buffer(TakeFrame& frame) {
    uint32_t delivered = 0;
    if (frame.kind == frame_kind_handle) {
        auto read = dos::read_handle(frame.handle, frame.buffer, take_buffer_size);  // 3Fh
        delivered = read.ok() ? read.value : 0;
    } else {
        uint8_t* previous_area = dos::disk_transfer_area();
        dos::set_disk_transfer_area(frame.buffer);         // 1Ah
        uint8_t status = dos::sequential_read(frame.fcb);  // 14h
        dos::set_disk_transfer_area(previous_area);        // 1Ah
        delivered = (status == 0 || status == 3) ? take_buffer_size : 0;
    }
    frame.next = frame.buffer;
    frame.left_in_buffer = take_buffer_size;
    if (delivered < take_buffer_size) {
        frame.left_in_source = std::min(frame.left_in_source, delivered);
    }
}

bool take_stack_empty() {
    return take_stack.level == 0;
}

bool take_stack_full() {
    return take_stack.level >= take_stack_depth;
}

TakeFrame* next_free_frame() {
    return take_stack_full() ? nullptr : &take_stack.frames[take_stack.level];
}

void push_frame() {
    ++take_stack.level;
}

uint8_t next_source_character() {
    if (take_stack_empty()) {
        return carriage_return;  // no source to read: an empty line, never a frame below 0
    }
    Taken t = take_character();
    if (!t.source_ended && t.c == comment_start) {
        return skip_comment();
    }
    return t.c;
}

bool push_text_source(const uint8_t* text, uint8_t length) {
    TakeFrame* frame = next_free_frame();
    if (frame == nullptr) {
        return false;
    }
    frame->kind = frame_kind_memory;
    frame->next = text;
    frame->left_in_buffer = length;
    frame->left_in_source = length;
    push_frame();
    return true;
}

void end_macro_chain() {
    take_stack.chained_expansions = 0;
    process.control_c_in_macros = 0;
}

void reset_take_stack() {
    take_stack = TakeStack{};
}

}  // namespace tarnel
