// Arbitrary bytes as command files, stacked up to five deep and read character by character:
// every source ends, is removed, and gives no more than its bytes and one carriage return.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/process_state.h"
#include "core/settings.h"
#include "parser/take_stack.h"
#include "tests/support/fake_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarnel;
    if (size < 1) {
        return 0;
    }
    // First byte: take-echo, the DOS way, and how many times the file is stacked.
    const uint8_t flags = data[0];
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    const int frames = 1 + (flags >> 2) % take_stack_depth;

    FakePc pc;
    pc.write_file("FUZZ.CMD", content);
    pc.set_dos_version((flags & 2) ? 1 : 3, 0);
    reset_settings();
    reset_process_state();
    reset_take_stack();
    settings.take_echo = flags & 1;
    pc.run([&] {
        process.dos_major = (flags & 2) ? 0 : 3;
        dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
        for (int i = 0; i < frames; ++i) {
            if (process.dos_major != 0) {
                push_handle_file("FUZZ.CMD");
            } else {
                TakeFrame* frame = next_free_frame();
                frame->fcb = {};
                std::memcpy(frame->fcb.name, "FUZZ    ", 8);
                std::memcpy(frame->fcb.extension, "CMD", 3);
                push_fcb_file(*frame);
            }
        }
        size_t taken = 0;
        const size_t most = static_cast<size_t>(frames) * (content.size() + 1);
        while (!take_stack_empty()) {
            next_source_character();
            if (++taken > most) {
                std::abort();
            }
        }
    });
    if (!take_stack_empty()) {
        std::abort();
    }
    return 0;
}
