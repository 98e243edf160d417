// SET PORT: which COM device the next opening of the port uses, and whose PortSettings apply.

#include <iterator>

#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"

namespace tarnel {

namespace {

constexpr KeywordEntry port_entries[] = {
    {"1", 1},
    {"2", 0},
    {"COM1", 1},
    {"COM2", 0},
};
constexpr KeywordTable port_table = {port_entries, std::size(port_entries)};
constexpr char port_help[] = "\r\n1 (COM1)   2 (COM2)$";

}  // namespace

// An open handle is not touched.
void sys_set_port() {
    uint16_t port = 0;
    if (!comnd_read_keyword(port_table, port_help, port) || !comnd_read_confirm()) {
        return;
    }
    settings.port_select = static_cast<uint8_t>(port);
}

}  // namespace tarnel
