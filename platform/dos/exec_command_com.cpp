#include <cctype>
#include <string>
#include <string_view>

#include "platform/dos/exec_listing.h"
#include "platform/dos/exec_state.h"
#include "platform/host/process_runner.h"

namespace dos {

namespace {

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// The word at the start of text, when it is word (in any case) followed by a blank or the end.
bool starts_with_word(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return text.size() == word.size() || text[word.size()] == ' ' || text[word.size()] == '\t';
}

}  // namespace

// "/c dir SPEC" lists the files itself, so that a file specification is never a shell's input;
// "/c TEXT" hands TEXT to the host shell; anything else is an interactive host shell.
void run_command_interpreter(const char* tail_text, size_t length) {
    std::string_view text(tail_text, length);
    if (const size_t end = text.find('\r'); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    text = skip_blanks(text);
    host::ProgramRunner& runner = host::program_runner();
    if (!starts_with_word(text, "/c")) {
        runner.run({runner.shell()});
        return;
    }
    text = skip_blanks(text.substr(2));
    if (starts_with_word(text, "dir")) {
        list_directory(skip_blanks(text.substr(3)));
    } else if (!text.empty()) {
        runner.run({runner.shell(), "-c", std::string(text)});
    }
}

}  // namespace dos
