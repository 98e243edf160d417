// Any bytes written to the Rainbow's console and typed at its keyboard: no byte gives more
// output than promised, the cursor stays on the screen, the screen memory keeps its shape
// (24 distinct line places, each line ended where the screen's width says), and keys keep
// their texts within bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rainbow/console_output.h"
#include "platform/rainbow/host_keys.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void check_screen(const rainbow::ScreenMemory& memory, const rainbow::VtScreen& screen) {
    const int columns = screen.columns();
    check(columns == rainbow::narrow_columns || columns == rainbow::line_capacity);
    check(screen.cursor_row() >= 0 && screen.cursor_row() < rainbow::screen_rows);
    check(screen.cursor_column() >= 0 && screen.cursor_column() < columns);
    bool seen[rainbow::screen_rows] = {};
    for (int row = 0; row < rainbow::screen_rows; ++row) {
        const uint16_t place = memory.line_place(row);
        check(place % rainbow::line_stride == 0 &&
              place / rainbow::line_stride < rainbow::screen_rows);
        check(!seen[place / rainbow::line_stride]);
        seen[place / rainbow::line_stride] = true;
        check(memory.read(static_cast<uint16_t>(place + columns)) == rainbow::line_end_marker);
    }
}

struct Keys : rainbow::KeyOut {
    void key(const rainbow::RainbowKey& key) override {
        check(key.length >= 1 && key.length <= rainbow::max_key_text);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rainbow::ScreenMemory memory;
    rainbow::ConsoleOutput console(memory);
    uint8_t out[rainbow::ConsoleOutput::max_output];
    for (size_t i = 0; i < size; ++i) {
        check(console.feed(data[i], out) <= rainbow::ConsoleOutput::max_output);
    }
    check(console.take_reply(out) <= rainbow::ConsoleOutput::max_reply);
    check_screen(memory, console.screen());

    rainbow::HostKeyParser parser;
    Keys keys;
    for (size_t i = 0; i < size; ++i) {
        parser.feed(data[i], keys);
    }
    parser.flush(keys);
    check(!parser.pending());
    return 0;
}
