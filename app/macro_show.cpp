#include "app/macro_show.h"

#include "app/macro_table.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/key_definitions.h"

namespace tarnel {

namespace {

constexpr char confirm_help[] = " Confirm with carriage return $";

// Character by character: a name may hold a "$", which would end a dollar-ended text.
void show_name(const char* name) {
    while (*name != '\0') {
        dos::display_char(static_cast<uint8_t>(*name++));  // 02h
    }
}

}  // namespace

// Text after SHOW MACROS is answered, but SHOW itself still succeeds.
bool show_macros() {
    uint8_t text[command_line_size];
    uint8_t count = 0;
    if (!comnd_read_text(text, sizeof text, confirm_help, count)) {
        return false;
    }
    if (count != 0) {
        dos::display_string(not_confirmed_message);  // 09h
        return true;
    }
    const KeywordTable& names = macro_name_table();
    for (uint8_t i = 0; i < names.count; ++i) {
        dos::display_string("\r\n $");  // 09h
        show_name(names.entries[i].text);
        dos::display_string(" = $");  // 09h
        const uint8_t* body = macro_body(names.entries[i].value);
        // Bodies are shown as key definitions are: a carriage return as a backslash and 015.
        show_key_description(body + 1, body[0]);
    }
    dos::display_string("\r\n$");  // 09h
    return true;
}

}  // namespace tarnel
