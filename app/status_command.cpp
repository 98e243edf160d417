#include <cstring>

#include "app/handlers.h"
#include "app/status.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

// Written by length rather than as a dollar-ended text: an escape character or a prefix may
// itself be a "$".
bool handle_status() {
    if (!comnd_read_confirm()) {
        return false;
    }
    const char* text = format_status();
    dos::display_string("\r\n$");                                                           // 09h
    dos::write_handle(dos::stdout_handle, text, static_cast<uint16_t>(std::strlen(text)));  // 40h
    return true;
}

}  // namespace tarnel
