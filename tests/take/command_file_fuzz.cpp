// Arbitrary bytes as a command file of the settings and macro commands (SET, SHOW, STATUS,
// TAKE, DEFINE, DO), which start no other program: nothing in the file may crash the program
// or overrun a buffer, and the file always comes to an end.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/handlers.h"
#include "tests/support/program_fixture.h"

namespace {

using namespace tarnel;

constexpr KeywordEntry command_entries[] = {{"DEFINE", 0}, {"DO", 1},     {"SET", 2},
                                            {"SHOW", 3},   {"STATUS", 4}, {"TAKE", 5}};
constexpr KeywordTable command_table = {command_entries, 6};
constexpr Handler handlers[] = {handle_define, handle_do,     handle_set,
                                handle_show,   handle_status, handle_take};

// One command, as the main loop runs it; true once every source has ended.
bool run_one_command() {
    reset_block_check();
    parser_flags.empty_field_allowed = 1;
    uint16_t value = 0;
    if (comnd_read_keyword(command_table, nullptr, value)) {
        parser_flags.empty_field_allowed = 0;
        handlers[value]();
    }
    return take_stack_empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakePc pc;
    pc.add_drive('B');
    pc.write_file("FUZZ.CMD", std::string(reinterpret_cast<const char*>(data), size));
    tarnel::test::reset_program_state();
    pc.run([] {
        process.dos_major = 3;
        dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
        if (!push_handle_file("FUZZ.CMD")) {
            std::abort();
        }
        while (!at_prompt("F>$", run_one_command)) {
        }
    });
    return 0;
}
