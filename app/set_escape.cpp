#include "app/line_characters.h"
#include "app/set_handlers.h"
#include "core/settings.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char escape_help[] = "\r\nEnter literal value (ex: Cntrl ])  $";

bool refused_as_escape(uint8_t c) {
    return c == '\r' || c == '\n' || c == '\f' || c == 0x1B || c == ' ' || c == '\t';
}

}  // namespace

// The character is taken as it stands in the line, so a control character is typed as itself.
bool set_escape() {
    uint8_t c = 0;
    if (!take_line_char(c)) {
        return false;
    }
    if (c == '?') {
        dos::display_string(escape_help);  // 09h
        reshow_after_help();
    }
    if (refused_as_escape(c) || !comnd_read_confirm()) {
        dos::display_string(not_confirmed_message);  // 09h
        return false;
    }
    settings.escape_char = c;
    return true;
}

}  // namespace tarnel
