// The password of REMOTE CWD: read key by key and never shown.

#include <cstring>

#include "core/process_state.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "server/remote_request.h"

namespace tarnel {

namespace {

constexpr uint8_t control_c = 3;
constexpr uint8_t backspace = 8;
constexpr uint8_t control_u = 21;
constexpr uint8_t delete_char = 127;
constexpr uint8_t bell = 7;

constexpr char password_prompt[] = "\n\r Password: $";

struct Password {
    uint8_t* chars;
    int room;
    int length = 0;
};

// Nothing left to take back: the line cleared, the bell, an empty password.
void take_back(Password& password) {
    if (password.length > 0) {
        --password.length;
        return;
    }
    sys_clear_line();
    dos::display_char(bell);  // 02h
}

void start_again(Password& password) {
    dos::display_string("\r Password: $");  // 09h
    sys_clear_line();
    password.length = 0;
}

// 0 and a scan code: Delete and Left-arrow take a character back, the others do nothing.
void extended(Password& password) {
    const uint8_t scan_code = dos::read_char_raw();  // 07h
    if (scan_code_takes_back(scan_code)) {
        take_back(password);
    }
}

void store(Password& password, uint8_t key) {
    if (password.length < password.room) {
        password.chars[password.length++] = key;
    }
}

}  // namespace

// Keys come without echo and without MS-DOS's Control-C check (07h), so that a Control-C
// abandons the command at once, as it does anywhere on the command line.
int read_password(uint8_t* into, int room) {
    dos::display_string(password_prompt);  // 09h
    Password password{into, room};
    for (;;) {
        const uint8_t key = dos::read_char_raw();  // 07h
        switch (key) {
            case '\r':
                return password.length;
            case backspace:
            case delete_char:
                take_back(password);
                break;
            case control_u:
                start_again(password);
                break;
            case extended_key:
                extended(password);
                break;
            case control_c:
                std::memset(into, 0, room);
                dos::display_string("^C$");  // 09h
                process.interrupt_flag = 'C';
                return -1;
            default:
                store(password, key);
        }
    }
}

}  // namespace tarnel
