#include <algorithm>

#include "app/handlers.h"
#include "app/macro_table.h"
#include "core/process_state.h"
#include "parser/command_line.h"
#include "parser/parser.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

constexpr char define_help[] = " Specify macro name followed by body of macro $";
constexpr char too_many_message[] = "\r\n?Too many macros$";
constexpr char no_room_message[] = "\r\n?No room in table for macro$";
constexpr char stack_full_message[] = "\r\n?No room in take stack to expand macro$";
constexpr char too_deep_message[] = "\r\n?Macros call each other too deeply$";
// Far beyond any chain of macros that ends by itself; one that runs itself reaches it at once.
constexpr uint8_t chained_expansion_limit = 100;

bool succeed_with(const char* message) {
    dos::display_string(message);  // 09h
    return true;
}

}  // namespace

// The text is read into a buffer the size of a whole command line, so nothing typed is lost;
// a text longer than the 99 characters a macro text may have is refused (the command fails)
// rather than cut, since a cut body would run commands other than the ones typed. A text that
// begins with a blank has an empty name, which DO could never select: refused the same way.
// So is a name holding a NUL byte (possible from a command file), which a keyword cannot hold.
bool handle_define() {
    if (macro_count() >= macro_limit) {
        return succeed_with(too_many_message);
    }
    uint8_t text[command_line_size];
    uint8_t count = 0;
    if (!comnd_read_text(text, sizeof text, define_help, count)) {
        return false;
    }
    if (count == 0 || count > macro_text_size || is_blank(text[0])) {
        return false;
    }
    uint8_t* text_end = text + count;
    uint8_t* name_end = std::find_if(text, text_end, is_blank);
    if (std::find(text, name_end, '\0') != name_end) {
        return false;
    }
    std::transform(text, name_end, text, upper_case);
    const uint8_t* body = name_end == text_end ? text_end : name_end + 1;
    auto result = define_macro(text, static_cast<uint8_t>(name_end - text), body,
                               static_cast<uint8_t>(text_end - body));
    if (result == DefineResult::too_many) {
        return succeed_with(too_many_message);
    }
    if (result == DefineResult::no_room) {
        return succeed_with(no_room_message);
    }
    return true;
}

// DO only queues the body; its commands run through the main loop once DO has returned. A
// macro that runs itself would spin for ever without reading a key: every expansion looks for
// a Control-C (which ends the chain silently), and the chain has a limit.
bool handle_do() {
    uint16_t number = 0;
    if (!comnd_read_keyword(macro_name_table(), nullptr, number) || !comnd_read_confirm()) {
        return false;
    }
    dos::input_status();  // 0Bh, for its Control-C check
    if (process.control_c_in_macros) {
        return true;
    }
    if (take_stack.chained_expansions >= chained_expansion_limit) {
        return succeed_with(too_deep_message);
    }
    ++take_stack.chained_expansions;
    const uint8_t* body = macro_body(number);
    if (!push_text_source(body + 1, body[0])) {
        return succeed_with(stack_full_message);
    }
    return true;
}

}  // namespace tarnel
