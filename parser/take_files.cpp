/*
 * Opens a command file, by handle or by file control block, and makes it the top command source.
 * Both routes record kind and length in a free frame, then share one step that pushes it and fills
 * its buffer. A failure before that step leaves the stack level unchanged.
 */
#include "core/settings.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

void start_reading(TakeFrame& frame) {
    push_frame();
    if (settings.take_echo) {
        dos::display_string("\r\n$");  // 09h
    }
    fill_take_buffer(frame);
}

// The file's length is where the pointer lands at its end; reading then starts at the front.
bool file_length(dos::Handle handle, uint32_t& length) {
    auto end = dos::seek_handle(handle, 0, dos::seek_end);                  // 42h mode 2
    if (!end.ok() || !dos::seek_handle(handle, 0, dos::seek_start).ok()) {  // 42h mode 0
        return false;
    }
    length = end.value;
    return true;
}

}  // namespace

bool push_handle_file(const char* name) {
    TakeFrame* frame = next_free_frame();
    char found[path_name_size];
    if (frame == nullptr || name[0] == '\0' || !find_on_path(name, found)) {
        return false;
    }
    auto opened = dos::open_handle(found, dos::access_read);  // 3Dh
    if (!opened.ok()) {
        return false;
    }
    uint32_t length = 0;
    if (!file_length(opened.value, length)) {
        // The frame is not pushed yet, so ending a source would never close this handle.
        dos::close_handle(opened.value);  // 3Eh
        return false;
    }
    frame->kind = frame_kind_handle;
    frame->handle = opened.value;
    // Must precede the first fill, which lowers it when fewer bytes arrive.
    frame->left_in_source = length;
    start_reading(*frame);
    return true;
}

bool push_fcb_file(TakeFrame& frame) {
    // DOS leaves this field alone on open, and sequential reads start from it.
    frame.fcb.current_record = 0;
    if (dos::open_file(frame.fcb) != 0) {  // 0Fh
        return false;
    }
    // The open has replaced a 0 (default drive) with the actual drive number, 1 for A.
    frame.kind = frame.fcb.drive;
    frame.left_in_source = frame.fcb.file_size;
    start_reading(frame);
    return true;
}

}  // namespace tarnel
