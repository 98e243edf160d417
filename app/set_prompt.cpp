#include <algorithm>
#include <cstring>

#include "app/set_handlers.h"
#include "core/settings.h"
#include "parser/parser.h"

namespace tarnel {

namespace {

constexpr char prompt_help[] = " Enter new prompt string $";
constexpr char default_prompt[] = "Tarnel-MS>";

}  // namespace

// A text longer than the 29 characters the prompt holds is cut to its first 29: the prompt is
// only shown, so the cut can do no harm, and the user sees at once what was kept.
bool set_prompt() {
    uint8_t text[command_line_size];
    uint8_t count = 0;
    if (!comnd_read_text(text, sizeof text, prompt_help, count)) {
        return false;
    }
    if (count == 0) {
        std::strcpy(settings.prompt, default_prompt);
        return true;
    }
    const size_t kept = std::min<size_t>(count, prompt_max_length);
    std::memcpy(settings.prompt, text, kept);
    settings.prompt[kept] = '\0';
    return true;
}

}  // namespace tarnel
