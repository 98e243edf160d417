#include "app/main_loop.h"

#include <cstring>

#include "app/command_table.h"
#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/session_log.h"

namespace tarnel {

namespace {

constexpr char unrecognized_message[] = "\r\n?Unrecognized command$";

// The prompt setting, as the dollar-ended text Prompt shows; it lives as long as the line.
char prompt_text[prompt_max_length + 2];

const char* current_prompt() {
    size_t length = strnlen(settings.prompt, prompt_max_length);
    std::memcpy(prompt_text, settings.prompt, length);
    prompt_text[length] = '$';
    prompt_text[length + 1] = '\0';
    return prompt_text;
}

// After a Control-C nothing is shown and the file-specification flags stay as they were.
void report_failure(const char* message) {
    if (process.interrupt_flag == 'C') {
        return;
    }
    dos::display_string(message);  // 09h
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    protocol_state.init_received = 0;
}

// One command, from just after the prompt: the body a restart runs again. True when the
// command asked the program to end.
bool run_one_command() {
    protocol_state.transfer_state = 0;
    process.interrupt_flag = 0;
    reset_block_check();
    parser_flags.empty_field_allowed = 1;
    uint16_t value = 0;
    if (!comnd_read_keyword(main_command_table, command_summary, value)) {
        report_failure(unrecognized_message);
        return false;
    }
    parser_flags.empty_field_allowed = 0;
    if (!command_handler(value)()) {
        report_failure(not_confirmed_message);
        return false;
    }
    return process.exit_requested != 0;
}

}  // namespace

void run_main_loop() {
    while (!at_prompt(current_prompt(), run_one_command)) {
    }
}

void leave_program() {
    sys_port_restore();
    dos::select_disk(static_cast<uint8_t>(settings.startup_drive - 1));  // 0Eh
    dos::terminate(process.exchange_failed);                             // 4Ch
}

void end_at_input_end() {
    close_session_log_on_exit();
    leave_program();
}

}  // namespace tarnel
