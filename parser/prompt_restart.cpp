// Prompt and the restart point: the line is begun by Prompt, and a reparse or a re-prompt
// unwinds (ParseRestart) to the innermost running at_prompt, which resumes the line here.

#include "core/settings.h"
#include "parser/command_line.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

enum class Restart : uint8_t { reparse, reprompt };

struct RestartState {
    Restart pending = Restart::reparse;
    uint8_t site_depth = 0;  // running at_prompt sites
    uint8_t line_depth = 0;  // the site whose Prompt began the line
};

RestartState restart_state;

void show_prompt() {
    show_text("\r\n$");
    show_text(command_line.prompt);
}

}  // namespace

void empty_line() {
    command_line.end = 0;
    command_line.position = 0;
    command_line.skip_blanks = true;
}

void Prompt(const char* dollar_prompt) {
    command_line.prompt = dollar_prompt;
    restart_state.line_depth = restart_state.site_depth;
    empty_line();
    if (take_stack_empty() || settings.take_echo) {
        show_prompt();
    }
}

void reparse() {
    restart_state.pending = Restart::reparse;
    throw ParseRestart{};
}

void reprompt() {
    restart_state.pending = Restart::reprompt;
    throw ParseRestart{};
}

void reshow() {
    show_prompt();
    for (uint8_t i = 0; i < command_line.end; ++i) {
        show_line_char(command_line.text[i]);
    }
}

PromptSite::PromptSite(const char* dollar_prompt)
    : prompt_(dollar_prompt), depth_(++restart_state.site_depth) {
    Prompt(dollar_prompt);
}

PromptSite::~PromptSite() {
    --restart_state.site_depth;
}

void PromptSite::resume() {
    if (restart_state.line_depth != depth_) {
        command_line.prompt = prompt_;
        restart_state.line_depth = depth_;
        restart_state.pending = Restart::reprompt;
    }
    if (restart_state.pending == Restart::reprompt) {
        empty_line();
        if (take_stack_empty()) {
            show_prompt();
        }
        return;
    }
    command_line.position = 0;
    command_line.skip_blanks = true;
}

void reset_parser() {
    command_line = CommandLine{};
    restart_state = RestartState{};
    parser_flags = ParserFlags{};
}

}  // namespace tarnel
