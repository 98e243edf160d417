// What the terminal sends to the host: keys typed and the answers to its requests.

#include "core/system_layer.h"
#include "system/rainbow/terminal_state.h"

namespace tarnel {

void send_to_host(uint8_t c, bool echo) {
    sys_port_output(c);  // a failure is ignored
    if (echo) {
        show_on_screen(c);
    }
}

void send_text_to_host(const char* text, bool echo) {
    for (const char* c = text; *c != '\0'; ++c) {
        send_to_host(static_cast<uint8_t>(*c), echo);
    }
}

}  // namespace tarnel
