// REMOTE CWD/DELETE/DIRECTORY/HELP/HOST/SPACE/TYPE [text]: one request to the server.

#include <cstring>
#include <iterator>

#include "core/process_state.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "protocol/printable.h"
#include "server/remote_request.h"
#include "server/server_commands.h"

namespace tarnel {

RemoteRequest remote_request;

namespace {

// The values are the letters of the generic commands.
constexpr KeywordEntry remote_entries[] = {
    {"CWD", 'C'},           {"DELETE", 'E'}, {"DIRECTORY", 'D'}, {"HELP", 'H'},
    {"HOST", host_command}, {"SPACE", 'U'},  {"TYPE", 'T'},
};
constexpr KeywordTable remote_table = {remote_entries, std::size(remote_entries)};

constexpr char remote_help[] =
    "\r\nCWD connect to a directory"
    "\r\nDELETE a file"
    "\r\nDIRECTORY listing"
    "\r\nHELP"
    "\r\nHOST command"
    "\r\nSPACE in a directory"
    "\r\nTYPE a file$";

}  // namespace

void build_remote_request(uint8_t letter, const uint8_t* text, uint8_t n) {
    RemoteRequest& request = remote_request;
    request.holds_password = false;
    if (letter == host_command) {
        std::memcpy(request.data, text, n);
        request.length = n;
        return;
    }
    request.data[0] = letter;
    request.length = 1;
    if (n > 0) {
        request.data[1] = printable_from_value(n);
        std::memcpy(request.data + 2, text, n);
        request.length = 2 + n;
    }
}

bool add_password() {
    RemoteRequest& request = remote_request;
    uint8_t* field = request.data + request.length;
    const int m = read_password(field + 1, remote_request_size - request.length - 1);
    if (m < 0) {
        return false;
    }
    if (m > 0) {
        field[0] = printable_from_value(static_cast<uint8_t>(m));
        request.length += 1 + m;
        request.holds_password = true;
        sys_clear_line();
    }
    return true;
}

bool handle_remote() {
    begin_exchange();
    uint16_t letter = 0;
    if (!comnd_read_keyword(remote_table, remote_help, letter)) {
        return false;
    }
    uint8_t text[command_line_size];
    uint8_t n = 0;
    if (!comnd_read_text(text, sizeof text, " Enter text to be sent to remote server $", n)) {
        return false;
    }
    build_remote_request(static_cast<uint8_t>(letter), text, n);
    if (letter == 'C' && n > 0 && !add_password()) {
        return false;
    }
    run_remote_request(letter == host_command ? 'C' : 'G');
    return true;
}

}  // namespace tarnel
