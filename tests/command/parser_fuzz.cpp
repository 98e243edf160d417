// Random keystroke streams against the parser: every field kind, follow-up questions, command
// sources, both DOS ways. Nothing typed may crash it or write outside its buffers.

#include <cstring>

#include "app/command_table.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "parser/take_stack.h"
#include "tests/support/fake_pc.h"
#include "tests/support/program_state.h"

namespace {

using namespace tarnel;

// The values are the case labels in parse_one_command. Each word has its own first letter, so a
// single random letter can already select a field kind.
constexpr KeywordEntry field_entries[] = {
    {"ASK", 0}, {"FILE", 1}, {"KEY", 2}, {"NONE", 3}, {"TEXT", 4}, {"WILD", 5},
};
constexpr KeywordTable field_table = {field_entries, 6};

// Opens a second prompt while the outer command is still being parsed, as a command with a
// follow-up question does.
void ask_follow_up() {
    at_prompt("Q>$", [] {
        uint16_t value = 0;
        return comnd_read_keyword(field_table, nullptr, value) && comnd_read_confirm();
    });
}

void parse_one_command() {
    parser_flags.empty_field_allowed = 1;
    uint16_t value = 0;
    if (!comnd_read_keyword(field_table, " Field kinds $", value)) {
        return;
    }
    parser_flags.empty_field_allowed = 0;
    dos::Fcb fcb;
    // Kept small so that a few typed letters already reach the limit passed to comnd_read_text.
    uint8_t text[5];
    uint8_t count = 0;
    switch (value) {
        case 0:
            ask_follow_up();
            break;
        case 1:
        // FILE and WILD share the call: FILE (1) forbids wildcards and an empty name, WILD (5)
        // allows both.
        case 5:
            parser_flags.no_wildcards = value == 1;
            parser_flags.empty_field_allowed = value == 5;
            comnd_read_file(fcb, " File $");
            break;
        case 2:
            comnd_read_keyword(main_command_table, nullptr, value);
            break;
        case 4:
            comnd_read_text(text, sizeof text, " Text $", count);
            break;
    }
    comnd_read_confirm();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes steer the run, and size - 2 below would wrap around without them.
    if (size < 2 || size > 4096) {
        return 0;
    }
    test::reset_program_state();
    FakePc pc;
    pc.set_idle_limit(100);
    process.dos_major = data[0] & 1;
    settings.take_echo = (data[0] >> 1) & 1;
    dos::set_disk_transfer_area(process.disk_transfer_buffer);
    pc.write_file("ABC1.TXT", "x");
    pc.write_file("ABC2.TXT", "x");
    // Part of the input may come from a command source read before the keyboard.
    size_t source_length = std::min<size_t>(data[1], size - 2);
    std::vector<uint8_t> source(data + 2, data + 2 + source_length);
    if (!source.empty()) {
        push_text_source(source.data(), static_cast<uint8_t>(std::min<size_t>(source.size(), 255)));
    }
    pc.type(std::string_view(reinterpret_cast<const char*>(data + 2 + source_length),
                             size - 2 - source_length));
    pc.run([] {
        // The loop has no end of its own; the idle limit set above ends the run once the input is
        // used up.
        for (;;) {
            at_prompt("P>$", parse_one_command);
        }
    });
    return 0;
}
